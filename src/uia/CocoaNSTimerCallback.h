#pragma once

#include <chrono>
#include <memory>

namespace platform::foundation {
class NSTimer;
}

namespace Qor::UIA {

class AbstractEventTimerManagerOsBridge;

/// The platform timer of the event timer manager: a one-shot timer in the common run-loop
/// modes (so ticks go on inside modal runs), re-armed at the start of every tick, so the next
/// tick is due one interval after this one began however long it takes.
class CocoaNSTimerCallback : public std::enable_shared_from_this<CocoaNSTimerCallback> {
public:
    /// Arms the first timer on the calling thread's run loop.
    [[nodiscard]] static std::shared_ptr<CocoaNSTimerCallback> create(AbstractEventTimerManagerOsBridge& bridge,
                                                                      std::uint32_t intervalMs);
    ~CocoaNSTimerCallback();
    CocoaNSTimerCallback(const CocoaNSTimerCallback&) = delete;
    CocoaNSTimerCallback& operator=(const CocoaNSTimerCallback&) = delete;

    /// Stops the timer and forgets the bridge; safe from inside a tick.
    void detach();
    void onTimer();

private:
    CocoaNSTimerCallback(AbstractEventTimerManagerOsBridge& bridge, std::uint32_t intervalMs);
    void arm();

    AbstractEventTimerManagerOsBridge* m_pBridge = nullptr;
    std::unique_ptr<platform::foundation::NSTimer> m_pTimer;
    float m_fInterval = 0; ///< seconds
};

} // namespace Qor::UIA
