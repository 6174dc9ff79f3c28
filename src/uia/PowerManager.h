#pragma once

#include "platform/iokit/SystemPower.h"

#include <functional>

namespace Qor::UIA {

/// Sleep and wake notices of the system, for the application's lifetime. On Linux nothing
/// is followed, so nothing is ever reported; the registration itself succeeds.
class PowerManager {
public:
    PowerManager(std::function<void()> onSleep, std::function<void()> onWake);
    ~PowerManager();
    PowerManager(const PowerManager&) = delete;
    PowerManager& operator=(const PowerManager&) = delete;

    /// Whether the registration gave a root connection.
    [[nodiscard]] bool isRegistered() const;

private:
    static void powerMessage(void* refcon, platform::iokit::io_service_t service, std::uint32_t messageType,
                             void* argument);
};

} // namespace Qor::UIA
