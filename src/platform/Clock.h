#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

/// Monotonic time and the waits of the calling thread. The program runs on the real clock;
/// tests install a ManualClock so that no test sleeps for real.
class Clock {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    virtual ~Clock();

    virtual TimePoint now() const = 0;
    /// Blocks the calling thread for `ms`; never an interruption point.
    virtual void sleepMs(std::uint32_t ms) = 0;
    /// Blocks the calling thread for `ms`; a boost::this_thread interruption point, so
    /// boost::thread::interrupt() ends it with boost::thread_interrupted.
    virtual void interruptibleSleepMs(std::uint32_t ms) = 0;

    /// How long a thread with nothing else to do may block in the OS while it waits for
    /// `deadline` (nullopt: until it is woken). A manual clock never lets time pass by
    /// blocking: it either moves itself to the deadline (and answers zero) or answers nullopt
    /// and wakes its watchers when a test advances it.
    virtual std::optional<std::chrono::milliseconds> idleWaitUntil(TimePoint deadline);

    /// Removes a watcher when destroyed.
    class Watch {
    public:
        virtual ~Watch();
    };
    /// Calls `onMoved` (on the thread that moved it) each time the clock jumps forward; the
    /// real clock never jumps, so it returns a watch that is never called. The callback must
    /// not remove its own watch.
    [[nodiscard]] virtual std::unique_ptr<Watch> watch(std::function<void()> onMoved);
};

/// The process-wide clock: the real one unless a test installed another.
Clock& clock();

/// Installs a clock for the lifetime of the scope, restoring the previous one after.
class ScopedClock {
public:
    explicit ScopedClock(Clock& installed);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    Clock* m_pPrevious = nullptr;
};

/// steady_clock, std::this_thread::sleep_for and boost::this_thread::sleep_for.
class RealClock final : public Clock {
public:
    TimePoint now() const override;
    void sleepMs(std::uint32_t ms) override;
    void interruptibleSleepMs(std::uint32_t ms) override;
};

/// A clock for tests. Time moves only when a test advances it or a thread sleeps on it (the
/// sleep moves it forward by its length and returns at once). Every sleep is recorded.
/// Hold mode keeps threads inside interruptibleSleepMs until the test releases them or
/// interrupts them, so a "stop during the wait" case is deterministic.
class ManualClock final : public Clock {
public:
    struct tSleep {
        std::uint32_t ms = 0;
        bool interruptible = false;
        bool operator==(const tSleep&) const = default;
    };

    ManualClock();
    ~ManualClock() override;

    TimePoint now() const override;
    void sleepMs(std::uint32_t ms) override;
    void interruptibleSleepMs(std::uint32_t ms) override;
    std::optional<std::chrono::milliseconds> idleWaitUntil(TimePoint deadline) override;
    [[nodiscard]] std::unique_ptr<Watch> watch(std::function<void()> onMoved) override;

    /// Moves time forward by `by` (negative values are ignored) and tells the watchers.
    void advance(std::chrono::milliseconds by);
    /// Moves time forward to `to` when it lies ahead.
    void advanceTo(TimePoint to);
    /// Time passed since the clock was made.
    std::chrono::milliseconds elapsed() const;

    /// When on (the default), a run loop that has nothing to do but wait for a timer moves
    /// the clock to the timer's deadline, as a sleeping thread would. When off, such a loop
    /// blocks until a test advances the clock.
    void setIdleAdvances(bool advances);

    /// Hold mode: interruptibleSleepMs blocks until hold is switched off or the sleeping
    /// thread is interrupted. Switching it off releases every held thread; their sleeps then
    /// move the clock forward as usual.
    void setHold(bool hold);
    /// Number of threads held in interruptibleSleepMs right now.
    std::size_t heldCount() const;
    /// Blocks the test until at least `count` threads are held; false when that did not
    /// happen within `limit` of real time (a broken test, not a timing).
    bool waitForHeld(std::size_t count = 1,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

    /// Every completed sleep, in order.
    std::vector<tSleep> sleeps() const;
    void clearSleeps();

private:
    struct tState;
    std::shared_ptr<tState> m_pState; // shared with the watches it hands out
};

} // namespace platform
