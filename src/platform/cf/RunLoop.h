#pragma once

#include "platform/Clock.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace platform::cf {

/// The modes a run loop runs in. Work is registered for a set of modes and is serviced only
/// while the loop runs in one of them.
enum class RunLoopMode : std::uint8_t {
    Default,
    ModalPanel,    ///< a modal alert or panel
    EventTracking, ///< a menu being tracked, a live resize
};

/// A set of run-loop modes.
class ModeSet {
public:
    constexpr ModeSet() = default;
    constexpr ModeSet(RunLoopMode mode) : m_bits(bitOf(mode)) {} // NOLINT: a mode is a set of one

    constexpr bool contains(RunLoopMode mode) const { return (m_bits & bitOf(mode)) != 0; }
    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr ModeSet operator|(ModeSet other) const { return ModeSet(m_bits | other.m_bits); }
    constexpr bool operator==(const ModeSet&) const = default;

private:
    constexpr explicit ModeSet(std::uint8_t bits) : m_bits(bits) {}
    static constexpr std::uint8_t bitOf(RunLoopMode mode)
    {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(mode));
    }
    std::uint8_t m_bits = 0;
};

/// The "common" modes: all three, so work registered for them goes on inside modal runs.
inline constexpr ModeSet kCommonModes =
    ModeSet(RunLoopMode::Default) | RunLoopMode::ModalPanel | RunLoopMode::EventTracking;

/// Why a run ended.
enum class RunResult : std::uint8_t {
    Stopped,       ///< stop() was called
    TimedOut,      ///< the run's time limit passed
    HandledSource, ///< a file-descriptor source was serviced and the run was asked to return then
};

/// One thread's event loop: timers on the process clock, file-descriptor sources, delayed
/// calls, calls posted from other threads, and nested runs in a named mode.
///
/// Every operation may be called from any thread; callbacks run only on the thread that runs
/// the loop, with no lock of the loop held, so they may add or cancel anything, including
/// their own timer, and may run the loop again (a nested run).
///
/// A pass services, in this order: ready file descriptors, posted calls (oldest first), due
/// timers (earliest deadline first). Work added during a pass waits for the next pass. When
/// nothing is due the loop blocks in poll(2) until the next deadline or input; on a manual
/// clock it never sleeps for real (see ManualClock::setIdleAdvances).
class RunLoop {
public:
    using Callback = std::function<void()>;
    /// Receives the poll(2) revents of a ready descriptor.
    using FdCallback = std::function<void(short revents)>;
    /// Names a timer or delayed call; 0 is never handed out.
    using TimerId = std::uint64_t;
    /// Names a file-descriptor source or an observer; 0 is never handed out.
    using SourceId = std::uint64_t;

    RunLoop();
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    /// The calling thread's loop, made on first use. On the process's initial thread it is
    /// main().
    static RunLoop& current();
    /// The same loop, as a handle another thread may keep to post to it. Posting to the loop
    /// of a thread that has ended does nothing harmful: the work never runs.
    static std::shared_ptr<RunLoop> currentHandle();
    /// The loop of the process's initial thread.
    static RunLoop& main();
    static std::shared_ptr<RunLoop> mainHandle();
    /// True on the process's initial thread, whose loop is main(). Makes no loop.
    static bool isMainThread();

    // --- Timers

    /// Fires `fn` once `delay` from now, or every `interval` when it is positive. A timer
    /// that falls behind fires once and then keeps to its schedule (no catch-up burst).
    TimerId addTimer(std::chrono::milliseconds delay, Callback fn, ModeSet modes,
                     std::chrono::milliseconds interval = std::chrono::milliseconds(0));
    /// The same with an absolute deadline on the process clock.
    TimerId addTimerAt(Clock::TimePoint deadline, Callback fn, ModeSet modes,
                       std::chrono::milliseconds interval = std::chrono::milliseconds(0));
    /// Cancels a timer; idempotent, and safe from inside any callback, the timer's own too
    /// (the running callback finishes; the timer never fires again).
    void invalidateTimer(TimerId id);
    /// True while the timer may still fire (a one-shot timer is no longer valid once it
    /// starts firing).
    bool isTimerValid(TimerId id) const;

    /// Runs `fn` on a later pass, after `delay`, in the default mode only: a call posted
    /// while a modal run is active waits until the loop is back in the default mode.
    /// Cancelled with invalidateTimer.
    TimerId performAfter(std::chrono::milliseconds delay, Callback fn);

    /// Queues `fn` to run on this loop's thread in the given modes, in the order posted.
    /// Wakes the loop. Meant to be called from any thread.
    void post(Callback fn, ModeSet modes = kCommonModes);

    // --- File-descriptor sources

    /// Calls `fn` whenever poll(2) reports one of `events` (or an error) on `fd`, while the
    /// loop runs in one of `modes`. The caller keeps owning the descriptor and removes the
    /// source before closing it.
    SourceId addFdSource(int fd, short events, FdCallback fn, ModeSet modes);
    /// Idempotent; safe from inside the source's own callback.
    void removeFdSource(SourceId id);

    /// Calls `fn` each time the loop is about to block in one of `modes` (a display
    /// connection flushes its output and reads events it buffered).
    SourceId addBeforeWaitObserver(Callback fn, ModeSet modes);
    /// Calls `before` at the start and `after` at the end of every pass in one of `modes`,
    /// also a pass that finds nothing to do (the application keeps an autorelease pool
    /// around each pass and runs its display pass at the end). Nested runs inside a pass
    /// call them for their own passes, so they pair up like brackets.
    SourceId addPassObserver(Callback before, Callback after, ModeSet modes);
    /// Removes a before-wait or pass observer.
    void removeObserver(SourceId id);

    // --- Running (on the loop's own thread)

    /// Runs in `mode` until stop().
    void run(RunLoopMode mode = RunLoopMode::Default);
    /// Runs in `mode` until stop(), until `limit` has passed on the process clock, or, when
    /// asked, until a file-descriptor source has been serviced. May be nested in a callback.
    RunResult runInMode(RunLoopMode mode, std::optional<std::chrono::milliseconds> limit,
                        bool returnAfterSourceHandled = false);
    /// Ends the innermost run; when none is active, the next run ends at once. Any thread.
    void stop();
    /// For tests: services everything that is due now in `mode`, pass after pass, without
    /// blocking and without moving the clock. Returns the number of callbacks that ran.
    std::size_t runUntilIdle(RunLoopMode mode = RunLoopMode::Default);

    /// The mode of the innermost active run; nullopt when the loop is not running.
    std::optional<RunLoopMode> currentMode() const;
    /// The number of active (nested) runs.
    std::size_t runDepth() const;

    /// For tests: drops every timer, delayed and posted call, source, observer and pending
    /// stop, so nothing registered by one test fires in the next.
    void resetForTests();

private:
    struct tState;
    std::unique_ptr<tState> m_pState;
};

} // namespace platform::cf
