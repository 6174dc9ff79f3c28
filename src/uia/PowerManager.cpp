/*
 * Registers for the system's sleep and wake notices and runs the caller's callbacks when they
 * arrive. All state lives in one function-local record shared by every PowerManager and by the
 * static callback, so the callback needs no context pointer. The destructor deregisters and resets
 * that record. Sleep notices and can-sleep queries are always answered with an allowance.
 */
#include "uia/PowerManager.h"

#include <cstdint>
#include <utility>

namespace Qor::UIA {

namespace iokit = platform::iokit;

namespace {

struct tPowerState {
    iokit::IONotificationPortRef port = nullptr;
    iokit::io_object_t notifier = 0;
    iokit::io_connect_t rootPort = 0;
    std::function<void()> onSleep;
    std::function<void()> onWake;
};

tPowerState& power()
{
    static tPowerState s_state;
    return s_state;
}

} // namespace

PowerManager::PowerManager(std::function<void()> onSleep, std::function<void()> onWake)
{
    tPowerState& s = power();
    // A root port of 0 means registration failed; the port is then not added to the run loop and
    // isRegistered answers false.
    s.rootPort = iokit::IORegisterForSystemPower(nullptr, &s.port, &PowerManager::powerMessage, &s.notifier);
    if (s.rootPort != 0)
        iokit::IONotificationPortAddToRunLoop(s.port, platform::cf::RunLoop::currentHandle(),
                                              platform::cf::RunLoopMode::Default);
    s.onSleep = std::move(onSleep);
    s.onWake = std::move(onWake);
}

PowerManager::~PowerManager()
{
    tPowerState& s = power();
    if (s.rootPort != 0)
        iokit::IODeregisterForSystemPower(&s.notifier);
    iokit::IONotificationPortDestroy(s.port);
    // Resetting clears the callbacks, the port and the handles, so a later PowerManager starts
    // from an empty record.
    s = {};
}

bool PowerManager::isRegistered() const
{
    return power().rootPort != 0;
}

void PowerManager::powerMessage(void*, iokit::io_service_t, std::uint32_t messageType, void* argument)
{
    tPowerState& s = power();
    switch (messageType) {
    case iokit::kIOMessageSystemHasPoweredOn:
        if (s.onWake)
            s.onWake();
        break;
    case iokit::kIOMessageSystemWillSleep:
        if (s.onSleep)
            s.onSleep();
        // Answered, so the system need not wait for its time-out before sleeping.
        iokit::IOAllowPowerChange(s.rootPort, reinterpret_cast<std::intptr_t>(argument));
        break;
    case iokit::kIOMessageCanSystemSleep:
        // Never vetoed.
        iokit::IOAllowPowerChange(s.rootPort, reinterpret_cast<std::intptr_t>(argument));
        break;
    default:
        break;
    }
}

} // namespace Qor::UIA
