/*
 * Stands in for system power registration with a process-wide table under one mutex. Each
 * registration gets a notifier id counting up from 1 and points at a heap-allocated port that the
 * caller frees. A port remembers the run loop and modes it was added to. Test delivery posts each
 * message to those loops and looks the registration up again when the message runs.
 * Acknowledgements are only counted.
 */
#include "platform/iokit/SystemPower.h"

#include <map>
#include <memory>
#include <mutex>

namespace platform::iokit {

class IONotificationPort {
public:
    // Weak, so a port does not keep its run loop alive; a message for a loop that has ended is
    // skipped.
    std::weak_ptr<cf::RunLoop> loop;
    cf::ModeSet modes;
    bool bAdded = false;
};

namespace {

struct tRegistration {
    void* refcon = nullptr;
    IONotificationPortRef port = nullptr;
    IOServiceInterestCallback callback = nullptr;
};

struct tPower {
    std::mutex mtx;
    io_object_t nextNotifier = 1;
    std::map<io_object_t, tRegistration> registrations;
    // Counts IOAllowPowerChange calls made with the root connection; the notification id is not
    // checked.
    std::size_t acknowledged = 0;
};

tPower& power()
{
    static tPower s_power;
    return s_power;
}

// Fixed nonzero handles: every successful registration answers kRootConnection, and every callback
// receives kRootDomain as its service.
constexpr io_connect_t kRootConnection = 0x504D;
constexpr io_service_t kRootDomain = 0x524F;

} // namespace

io_connect_t IORegisterForSystemPower(void* refcon, IONotificationPortRef* port, IOServiceInterestCallback callback,
                                      io_object_t* notifier)
{
    // Zero is the failure answer; no port is allocated and the outputs are left untouched.
    if (!port || !callback || !notifier)
        return 0;
    // Held by a unique_ptr until the registration is recorded, so the port is freed if inserting
    // into the map throws.
    auto owned = std::make_unique<IONotificationPort>();
    std::lock_guard lock(power().mtx);
    const io_object_t id = power().nextNotifier++;
    power().registrations[id] = {refcon, owned.get(), callback};
    *port = owned.release(); // NOLINT: freed by IONotificationPortDestroy, as the caller's contract says
    *notifier = id;
    return kRootConnection;
}

IOReturn IODeregisterForSystemPower(io_object_t* notifier)
{
    if (!notifier)
        return kIOReturnBadArgument;
    std::lock_guard lock(power().mtx);
    // Erasing an unknown or zero id does nothing, which makes repeated calls harmless; the port
    // itself is not freed here.
    power().registrations.erase(*notifier);
    *notifier = 0;
    return kIOReturnSuccess;
}

void IONotificationPortDestroy(IONotificationPortRef port)
{
    if (!port)
        return;
    {
        std::lock_guard lock(power().mtx);
        // Any registration still naming the port is dropped before the port is freed, so delivery
        // never reads a freed port.
        for (auto it = power().registrations.begin(); it != power().registrations.end();)
            it = it->second.port == port ? power().registrations.erase(it) : std::next(it);
    }
    std::unique_ptr<IONotificationPort> owned(port);
}

void IONotificationPortAddToRunLoop(IONotificationPortRef port, const std::shared_ptr<cf::RunLoop>& loop,
                                    cf::ModeSet modes)
{
    if (!port || !loop)
        return;
    std::lock_guard lock(power().mtx);
    port->loop = loop;
    port->modes = modes;
    port->bAdded = true;
}

IOReturn IOAllowPowerChange(io_connect_t connection, std::intptr_t)
{
    // Any other connection is refused and not counted.
    if (connection != kRootConnection)
        return kIOReturnBadArgument;
    std::lock_guard lock(power().mtx);
    ++power().acknowledged;
    return kIOReturnSuccess;
}

void deliverSystemPowerMessageForTests(std::uint32_t messageType)
{
    std::lock_guard lock(power().mtx);
    for (const auto& [id, reg] : power().registrations) {
        // A port never added to a run loop delivers nothing.
        if (!reg.port->bAdded)
            continue;
        auto loop = reg.port->loop.lock();
        if (!loop)
            continue;
        // Checked again on the loop: the registration may end before the message runs.
        loop->post(
            [notifier = id, messageType] {
                // The entry is copied out and the lock released before the callback runs, so the
                // callback may deregister or call IOAllowPowerChange, which take the same mutex.
                tRegistration target;
                {
                    std::lock_guard inner(power().mtx);
                    auto it = power().registrations.find(notifier);
                    if (it == power().registrations.end())
                        return;
                    target = it->second;
                }
                // The notifier id travels as `argument`, the value the receiver passes to
                // IOAllowPowerChange.
                target.callback(target.refcon, kRootDomain, messageType, reinterpret_cast<void*>(std::intptr_t(notifier)));
            },
            reg.port->modes);
    }
}

std::size_t acknowledgedPowerChangesForTests()
{
    std::lock_guard lock(power().mtx);
    return power().acknowledged;
}

} // namespace platform::iokit
