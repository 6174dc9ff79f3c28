/*
 * Supplies the process-wide clock and two implementations of it: a real one that reads
 * steady_clock and really sleeps, and a manual one for tests whose time moves only when a test
 * advances it or when a sleep returns at once. Code reads time through clock(), which loads an
 * atomic pointer that ScopedClock swaps in and later restores. ManualClock keeps all its data in a
 * shared tState. A boost mutex guards the time, hold mode and the sleep record, and a separate
 * recursive mutex guards the watcher list, so advance updates the time under the first and then
 * calls watchers under the second. Each ManualWatch keeps that state alive and unlinks its
 * callback when destroyed.
 */
#include "platform/Clock.h"

#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>

#include <algorithm>
#include <atomic>
#include <list>
#include <mutex>
#include <thread>

namespace platform {
namespace {

// A function-local static, so the real clock exists before currentClock takes its address,
// whatever the order of static initialisation.
RealClock& realClock()
{
    static RealClock s_clock;
    return s_clock;
}

std::atomic<Clock*>& currentClock()
{
    // Starts on the real clock; only ScopedClock changes it.
    static std::atomic<Clock*> s_pClock{&realClock()};
    return s_pClock;
}

// Returned by the base watch(): there is nothing to unregister, so its destructor does nothing.
class NullWatch final : public Clock::Watch {};

} // namespace

Clock::~Clock() = default;
Clock::Watch::~Watch() = default;

// Rounds the remaining time up to whole milliseconds so a blocking wait does not end before the
// deadline: 1.2 ms left gives 2 ms, and a deadline already passed gives 0.
std::optional<std::chrono::milliseconds> Clock::idleWaitUntil(TimePoint deadline)
{
    const auto left = deadline - now();
    if (left <= TimePoint::duration::zero())
        return std::chrono::milliseconds(0);
    return std::chrono::ceil<std::chrono::milliseconds>(left);
}

std::unique_ptr<Clock::Watch> Clock::watch(std::function<void()>)
{
    return std::make_unique<NullWatch>();
}

Clock& clock()
{
    // The acquire load pairs with the release store in ~ScopedClock and the exchange in its
    // constructor, so a thread sees a clock that another thread installed.
    return *currentClock().load(std::memory_order_acquire);
}

// Scopes nest: each one restores the pointer it replaced, so they must end in the reverse order of
// construction.
ScopedClock::ScopedClock(Clock& installed)
    : m_pPrevious(currentClock().exchange(&installed, std::memory_order_acq_rel))
{
}

ScopedClock::~ScopedClock()
{
    currentClock().store(m_pPrevious, std::memory_order_release);
}

// --- RealClock

Clock::TimePoint RealClock::now() const
{
    return std::chrono::steady_clock::now();
}

void RealClock::sleepMs(std::uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void RealClock::interruptibleSleepMs(std::uint32_t ms)
{
    // Checked first so a pending interrupt throws even for a zero-length sleep; boost's sleep_for
    // is itself an interruption point for longer ones.
    boost::this_thread::interruption_point();
    boost::this_thread::sleep_for(boost::chrono::milliseconds(ms));
}

// --- ManualClock

struct ManualClock::tState {
    // Time, hold mode and the sleep record; a boost mutex so held sleeps are interruptible.
    mutable boost::mutex mtx;
    mutable boost::condition_variable cvHold;
    TimePoint start{std::chrono::hours(1)};
    TimePoint now = start;
    bool bIdleAdvances = true;
    bool bHold = false;
    // setHold(false) resets this to zero.
    std::size_t held = 0;
    // Bumped by each release, so a thread released by it stays released even when hold is
    // switched on again before it wakes; `held` counts only the current generation.
    std::uint64_t holdGeneration = 0;
    // Completed sleeps in call order; an interrupted held sleep never reaches this list.
    std::vector<tSleep> sleeps;

    // Watchers are called under this lock (not the time lock, so they may read the clock);
    // removing a watch waits for a notification in progress.
    std::recursive_mutex mtxWatchers;
    std::list<std::function<void()>> watchers;
};

namespace {

class ManualWatch final : public Clock::Watch {
public:
    // keepAlive shares the clock's state, so the list and mutex referenced here outlive the
    // ManualClock if the watch does.
    ManualWatch(std::shared_ptr<void> keepAlive, std::recursive_mutex& mtx,
                std::list<std::function<void()>>& list, std::list<std::function<void()>>::iterator it)
        : m_keepAlive(std::move(keepAlive)), m_mtx(mtx), m_list(list), m_it(it)
    {
    }
    ~ManualWatch() override
    {
        std::lock_guard lock(m_mtx);
        // The stored iterator stays valid while other entries come and go, because std::list
        // erasure invalidates only the erased element.
        m_list.erase(m_it);
    }

private:
    std::shared_ptr<void> m_keepAlive;
    std::recursive_mutex& m_mtx;
    std::list<std::function<void()>>& m_list;
    std::list<std::function<void()>>::iterator m_it;
};

} // namespace

ManualClock::ManualClock() : m_pState(std::make_shared<tState>()) {}

ManualClock::~ManualClock() = default;

Clock::TimePoint ManualClock::now() const
{
    boost::lock_guard lock(m_pState->mtx);
    return m_pState->now;
}

void ManualClock::sleepMs(std::uint32_t ms)
{
    {
        boost::lock_guard lock(m_pState->mtx);
        // Recorded before advancing, so a watcher called by the advance already sees this sleep in
        // sleeps().
        m_pState->sleeps.push_back({ms, false});
    }
    advance(std::chrono::milliseconds(ms));
}

void ManualClock::interruptibleSleepMs(std::uint32_t ms)
{
    // A pending interrupt ends the sleep here, before it is held or recorded.
    boost::this_thread::interruption_point();
    {
        boost::unique_lock lock(m_pState->mtx);
        if (m_pState->bHold) {
            // Counted and announced so that a test blocked in waitForHeld sees this thread arrive.
            ++m_pState->held;
            m_pState->cvHold.notify_all();
            // Runs on both exits. After a release the generation differs and held was already
            // zeroed, so only an interrupt (the wait throwing boost::thread_interrupted)
            // decrements it. That exception also skips the record and the advance below. Example:
            // with two threads held, setHold(false) moves the generation from 0 to 1 and sets held
            // to 0, and both guards then leave it at 0.
            struct tHeldGuard {
                tState& state;
                std::uint64_t generation;
                ~tHeldGuard()
                {
                    if (state.holdGeneration == generation)
                        --state.held; // interrupted; a release already uncounted it
                    state.cvHold.notify_all();
                }
            } guard{*m_pState, m_pState->holdGeneration};
            // Loops over spurious wakeups until hold ends or this thread's generation has been
            // released.
            while (m_pState->bHold && m_pState->holdGeneration == guard.generation)
                m_pState->cvHold.wait(lock); // interruption point
        }
        m_pState->sleeps.push_back({ms, true});
    }
    advance(std::chrono::milliseconds(ms));
}

std::optional<std::chrono::milliseconds> ManualClock::idleWaitUntil(TimePoint deadline)
{
    bool advances = false;
    {
        boost::lock_guard lock(m_pState->mtx);
        // A deadline already reached answers zero whatever the idle setting.
        if (deadline <= m_pState->now)
            return std::chrono::milliseconds(0);
        advances = m_pState->bIdleAdvances;
    }
    // With idle advance off, nullopt tells the caller to block until a watcher reports an advance.
    if (!advances)
        return std::nullopt;
    // Runs after the time lock is released, because advanceTo takes that lock itself and then
    // calls watchers that may read now().
    advanceTo(deadline);
    return std::chrono::milliseconds(0);
}

std::unique_ptr<Clock::Watch> ManualClock::watch(std::function<void()> onMoved)
{
    std::lock_guard lock(m_pState->mtxWatchers);
    // Appended, so watchers are called in registration order.
    auto it = m_pState->watchers.insert(m_pState->watchers.end(), std::move(onMoved));
    return std::make_unique<ManualWatch>(m_pState, m_pState->mtxWatchers, m_pState->watchers, it);
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    // Zero and negative steps neither move time nor wake watchers.
    if (by <= std::chrono::milliseconds::zero())
        return;
    {
        boost::lock_guard lock(m_pState->mtx);
        m_pState->now += by;
    }
    // Watchers run after the time lock is dropped, so they can call now(); the recursive lock lets
    // a watcher advance the clock again or add a watch.
    std::lock_guard lock(m_pState->mtxWatchers);
    for (auto& onMoved : m_pState->watchers)
        onMoved();
}

void ManualClock::advanceTo(TimePoint to)
{
    // The step is rounded up so the time ends at or just past `to`: with now at 0 and `to` at 2.3
    // ms, the step is 3 ms.
    std::chrono::milliseconds by{0};
    {
        boost::lock_guard lock(m_pState->mtx);
        if (to <= m_pState->now)
            return;
        by = std::chrono::ceil<std::chrono::milliseconds>(to - m_pState->now);
    }
    advance(by);
}

std::chrono::milliseconds ManualClock::elapsed() const
{
    boost::lock_guard lock(m_pState->mtx);
    // duration_cast truncates toward zero, so 2.9 ms elapsed reads as 2 ms.
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_pState->now - m_pState->start);
}

void ManualClock::setIdleAdvances(bool advances)
{
    boost::lock_guard lock(m_pState->mtx);
    m_pState->bIdleAdvances = advances;
}

void ManualClock::setHold(bool hold)
{
    boost::lock_guard lock(m_pState->mtx);
    // Only an on-to-off switch releases: the new generation frees every waiting thread and the
    // held count restarts at 0. Switching hold on again, or off twice, changes neither.
    if (m_pState->bHold && !hold) {
        ++m_pState->holdGeneration;
        m_pState->held = 0;
    }
    m_pState->bHold = hold;
    // Wakes held threads as well as any waitForHeld caller.
    m_pState->cvHold.notify_all();
}

std::size_t ManualClock::heldCount() const
{
    boost::lock_guard lock(m_pState->mtx);
    return m_pState->held;
}

bool ManualClock::waitForHeld(std::size_t count, std::chrono::milliseconds limit) const
{
    boost::unique_lock lock(m_pState->mtx);
    // The predicate is rechecked after each notification; on timeout its last value is returned.
    return m_pState->cvHold.wait_for(lock, boost::chrono::milliseconds(limit.count()),
                                     [&] { return m_pState->held >= count; });
}

std::vector<ManualClock::tSleep> ManualClock::sleeps() const
{
    boost::lock_guard lock(m_pState->mtx);
    // Returned by value under the lock, so later sleeps do not change the caller's vector.
    return m_pState->sleeps;
}

void ManualClock::clearSleeps()
{
    boost::lock_guard lock(m_pState->mtx);
    m_pState->sleeps.clear();
}

} // namespace platform
