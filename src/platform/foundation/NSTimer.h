#pragma once

#include "platform/cf/RunLoop.h"

#include <chrono>
#include <functional>
#include <memory>

namespace platform::foundation {

/// A one-shot timer that fires once on the run loop it is added to. Destroying it
/// invalidates it.
class NSTimer {
public:
    using Callback = std::function<void()>;

    /// A timer due `interval` after it is added; not yet on any run loop. The interval is
    /// rounded to the nearest millisecond.
    [[nodiscard]] static std::unique_ptr<NSTimer> timerWithTimeInterval(std::chrono::duration<double> interval,
                                                                       Callback fire);
    ~NSTimer();
    NSTimer(const NSTimer&) = delete;
    NSTimer& operator=(const NSTimer&) = delete;

    /// Schedules it on `loop` in `modes`; a timer is added once (later calls do nothing).
    /// The loop must outlive the timer.
    void addToRunLoop(cf::RunLoop& loop, cf::ModeSet modes);
    /// Idempotent, and safe from inside the timer's own callback.
    void invalidate();
    /// True until it fires or is invalidated.
    [[nodiscard]] bool isValid() const;

    [[nodiscard]] std::chrono::milliseconds timeInterval() const { return m_interval; }

private:
    NSTimer(std::chrono::milliseconds interval, Callback fire);

    std::chrono::milliseconds m_interval{0};
    Callback m_fire;
    cf::RunLoop* m_pLoop = nullptr;
    cf::RunLoop::TimerId m_id = 0;
    bool m_bInvalidated = false;
};

} // namespace platform::foundation
