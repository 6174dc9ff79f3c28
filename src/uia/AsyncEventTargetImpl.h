#pragma once

#include "uia/EventData.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace Qor::UIA {

class EventTarget;

/// Events addressed to a target by number from any thread. A post travels through the
/// notification centre and is moved to the main run loop in the common modes (so it also
/// arrives inside modal runs), where the target registered under the number receives it.
class AsyncEventTargetImpl {
public:
    /// Starts the facility; with `noPlatformPart` it does nothing. Always true.
    static bool init(bool noPlatformPart);
    /// Stops it: posts not yet delivered are dropped.
    static void deInit();
    [[nodiscard]] static bool isInit() { return s_bInit.load(); }

    /// Enters `target` under a new number (never 0, never handed out twice). The target
    /// must be unregistered before it is destroyed (AsyncEventTargetRegistration does it).
    static std::uint32_t registerTarget(EventTarget& target);
    /// Once it returns, the target receives nothing more (a delivery under way on the main
    /// thread is waited for). Idempotent.
    static void unregisterTarget(std::uint32_t dest);

    /// Sends `code` to the target `dest` on the main thread, later. Refused (false) for an
    /// event that carries a payload record: use the overload with the payload.
    static bool postEvent(std::uint32_t code, std::uint32_t dest);
    /// The same with the payload the receiver will read; refused when it is null and the
    /// event carries one. The payload lives until the delivery is over.
    static bool postEvent(std::uint32_t code, std::uint32_t dest, std::shared_ptr<EventData> payload);

    /// Delivers on the calling thread: the target's sendEvent result, or false for an
    /// unknown destination, and for an event that carries a payload when `payload` is null.
    static bool dispatchEvent(std::uint32_t code, std::uint32_t dest, EventData* payload = nullptr);

    /// The name the dispatcher observes in the default notification centre.
    static const char* notificationName();

private:
    static std::map<std::uint32_t, EventTarget*> s_Handles;
    static std::recursive_mutex s_handlesMutex;
    static std::uint32_t s_nNextDest;
    static std::atomic<bool> s_bInit;
};

} // namespace Qor::UIA
