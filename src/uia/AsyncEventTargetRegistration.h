#pragma once

#include <cstdint>

namespace Qor::UIA {

class EventTarget;

/// Keeps a target registered for asynchronous events for the registration's lifetime. Make
/// it a member of the target, so the target leaves the table before it is destroyed.
class AsyncEventTargetRegistration {
public:
    explicit AsyncEventTargetRegistration(EventTarget& target);
    ~AsyncEventTargetRegistration();
    AsyncEventTargetRegistration(const AsyncEventTargetRegistration&) = delete;
    AsyncEventTargetRegistration& operator=(const AsyncEventTargetRegistration&) = delete;

    /// The destination number to post to.
    [[nodiscard]] std::uint32_t dest() const { return m_dest; }

private:
    std::uint32_t m_dest = 0;
};

} // namespace Qor::UIA
