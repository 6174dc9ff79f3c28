#pragma once

#include "uia/EventTarget.h"

#include <cstdint>

namespace Qor::UIA {

/// The process-wide receiver of popup-menu events: it records the command of every
/// kEventCommand and passes events on to its target, commands only when asked to.
class PopupMenuEventTarget : public EventTarget {
public:
    static PopupMenuEventTarget& instance();

    bool sendEvent(std::uint32_t id, EventData* data) override;

    void setTarget(EventTarget* target, bool passCommands);
    [[nodiscard]] std::int32_t getLastCommand() const { return m_nLastCommand; }

private:
    EventTarget* m_pTarget = nullptr; ///< not owned
    bool m_bPassCommands = false;
    std::int32_t m_nLastCommand = -1;
};

} // namespace Qor::UIA
