#pragma once

#include <cstdint>

namespace Qor::UIA {

class EventTarget;

namespace DETAIL {

/// One subscription to the master tick (the value of a node of the manager's list).
struct EventTimerSubscription {
    std::int32_t period = 0;    ///< milliseconds, a positive multiple of the master period
    std::int32_t remaining = 0; ///< milliseconds until it fires
    std::int32_t priority = 0;
    EventTarget* target = nullptr;
    std::int32_t busy = 0;      ///< tick passes now inside this node
    bool killed = false;        ///< killed while busy: freed when the last pass leaves it
};

} // namespace DETAIL

} // namespace Qor::UIA
