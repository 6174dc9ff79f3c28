/*
 * Runs a per-thread event loop that polls file descriptors, runs posted callbacks and fires
 * timers. All of this is kept in one tState behind a mutex, so other threads can register work and
 * wake the loop through an eventfd. Each run pushes a frame. Each pass brackets its work with pass
 * observers: it services ready descriptors first, blocking only when nothing is due and after
 * notifying before-wait observers, then runs posts and fires timers registered before that point.
 * Callbacks are called outside the lock from copies taken under it, so they may register, remove
 * or stop; stop marks the innermost frame, or the next run when none is active.
 */
#include "platform/cf/RunLoop.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <deque>
#include <map>
#include <mutex>
#include <system_error>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::cf {
namespace {

using namespace std::chrono_literals;

/// Runs a function when the scope ends, also by an exception.
template <typename F>
class ScopeExit {
public:
    explicit ScopeExit(F fn) : m_fn(std::move(fn)) {}
    ~ScopeExit() { m_fn(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    F m_fn;
};

// deadline is absolute, and an interval of 0 makes a one-shot timer. While a repeating timer's
// callback runs, bFiring hides it from the due checks, so a nested run cannot fire it again.
struct tTimer {
    Clock::TimePoint deadline;
    std::chrono::milliseconds interval{0};
    ModeSet modes;
    std::shared_ptr<RunLoop::Callback> fn;
    bool bFiring = false; // a repeating timer whose callback is on the stack
};

// events is the poll mask, passed to poll as given.
struct tSource {
    int fd = -1;
    short events = 0;
    ModeSet modes;
    std::shared_ptr<RunLoop::FdCallback> fn;
};

struct tObserver {
    ModeSet modes;
    std::shared_ptr<RunLoop::Callback> fn;
};

struct tPassObserver {
    ModeSet modes;
    std::shared_ptr<RunLoop::Callback> before;
    std::shared_ptr<RunLoop::Callback> after;
};

// seq orders posts, so a pass can run only those posted before its limit was taken.
struct tPosted {
    std::uint64_t seq = 0;
    ModeSet modes;
    RunLoop::Callback fn;
};

struct tFrame {
    RunLoopMode mode = RunLoopMode::Default;
    bool bStopped = false;
};

// callbacks counts every callback a pass ran; bHandledSource is set once any descriptor callback
// has run.
struct tPassResult {
    std::size_t callbacks = 0;
    bool bHandledSource = false;
};

} // namespace

// Timers, sources and both kinds of observer draw ids from the one nextId counter, so ids never
// collide, and a larger id means a later registration.
struct RunLoop::tState {
    mutable std::mutex mtx;
    std::uint64_t nextId = 1;
    std::uint64_t nextSeq = 1;
    std::map<TimerId, tTimer> timers;
    std::map<SourceId, tSource> sources;
    std::map<SourceId, tObserver> observers;
    std::map<SourceId, tPassObserver> passObservers;
    std::deque<tPosted> posted;
    std::vector<tFrame> frames; // the active runs, innermost last
    // A stop requested while no run is active; the next runInMode consumes it.
    bool bPendingStop = false;
    int wakeFd = -1;
    std::uint64_t polls = 0; // on the loop's thread only; tells a pass that a nested run polled

    void wake() const
    {
        const std::uint64_t one = 1;
        // A full counter already means "wake up"; nothing to do on failure.
        [[maybe_unused]] auto written = ::write(wakeFd, &one, sizeof one);
    }

    // A read resets the eventfd counter to zero, so the next poll does not wake at once; the
    // descriptor is non-blocking, so an empty counter does not hang.
    void drainWake() const
    {
        std::uint64_t value = 0;
        [[maybe_unused]] auto got = ::read(wakeFd, &value, sizeof value);
    }

    // depth must index a live frame, which holds while the run that pushed it is still on the
    // stack.
    bool isStopped(std::size_t depth) const
    {
        std::lock_guard lock(mtx);
        return frames[depth].bStopped;
    }

    // Caller holds mtx.
    bool hasDueWorkLocked(RunLoopMode mode, Clock::TimePoint now) const
    {
        for (const auto& entry : posted)
            if (entry.modes.contains(mode))
                return true;
        for (const auto& [id, timer] : timers)
            if (timer.modes.contains(mode) && !timer.bFiring && timer.deadline <= now)
                return true;
        return false;
    }

    // Caller holds mtx.
    std::optional<Clock::TimePoint> nextDeadlineLocked(RunLoopMode mode) const
    {
        // The earliest deadline among eligible timers, including deadlines already past; nullopt
        // when there is none.
        std::optional<Clock::TimePoint> next;
        for (const auto& [id, timer] : timers)
            if (timer.modes.contains(mode) && !timer.bFiring && (!next || timer.deadline < *next))
                next = timer.deadline;
        return next;
    }

    tPassResult pass(RunLoopMode mode, bool mayBlock, std::optional<Clock::TimePoint> runEnd,
                     std::size_t depth);
    void serviceSources(RunLoopMode mode, bool mayBlock, std::optional<Clock::TimePoint> runEnd,
                        std::size_t depth, tPassResult& result);
    void runPosted(RunLoopMode mode, std::uint64_t seqLimit, std::size_t depth,
                   tPassResult& result);
    void fireTimers(RunLoopMode mode, TimerId idLimit, std::size_t depth, tPassResult& result);
};

RunLoop::RunLoop() : m_pState(std::make_unique<tState>())
{
    // EFD_NONBLOCK keeps wake and drainWake from blocking. A failure throws, so a constructed loop
    // always has a wake descriptor.
    m_pState->wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (m_pState->wakeFd < 0)
        throw std::system_error(errno, std::generic_category(), "eventfd");
}

RunLoop::~RunLoop()
{
    ::close(m_pState->wakeFd);
}

std::shared_ptr<RunLoop> RunLoop::mainHandle()
{
    // Never destroyed, like the class table: sources and timers of objects that are stopped
    // late in the exit (from an exit handler or a static's destructor) still find it.
    static const std::shared_ptr<RunLoop>& s_pMain = *new std::shared_ptr<RunLoop>(std::make_shared<RunLoop>());
    return s_pMain;
}

RunLoop& RunLoop::main()
{
    return *mainHandle();
}

bool RunLoop::isMainThread()
{
    // On Linux, the main thread's thread id equals the process id.
    return static_cast<pid_t>(::syscall(SYS_gettid)) == ::getpid();
}

std::shared_ptr<RunLoop> RunLoop::currentHandle()
{
    if (isMainThread())
        return mainHandle();
    // Each other thread makes its own loop on first use; it lasts at least until that thread
    // exits.
    thread_local const std::shared_ptr<RunLoop> t_pLoop = std::make_shared<RunLoop>();
    return t_pLoop;
}

RunLoop& RunLoop::current()
{
    return *currentHandle();
}

// --- Registration

RunLoop::TimerId RunLoop::addTimer(std::chrono::milliseconds delay, Callback fn, ModeSet modes,
                                   std::chrono::milliseconds interval)
{
    // A negative delay is clamped to 0, so the timer is due at once.
    return addTimerAt(clock().now() + std::max(delay, 0ms), std::move(fn), modes, interval);
}

RunLoop::TimerId RunLoop::addTimerAt(Clock::TimePoint deadline, Callback fn, ModeSet modes,
                                     std::chrono::milliseconds interval)
{
    TimerId id = 0;
    {
        std::lock_guard lock(m_pState->mtx);
        id = m_pState->nextId++;
        m_pState->timers.emplace(
            id, tTimer{deadline, std::max(interval, 0ms), modes,
                       std::make_shared<Callback>(std::move(fn)), false});
    }
    // The wake makes a blocked poll recompute its timeout against the new deadline.
    m_pState->wake();
    return id;
}

void RunLoop::invalidateTimer(TimerId id)
{
    std::lock_guard lock(m_pState->mtx);
    // An unknown id does nothing. Erasing a repeating timer during its own callback is allowed:
    // the re-arm then finds nothing.
    m_pState->timers.erase(id);
}

bool RunLoop::isTimerValid(TimerId id) const
{
    std::lock_guard lock(m_pState->mtx);
    return m_pState->timers.count(id) != 0;
}

RunLoop::TimerId RunLoop::performAfter(std::chrono::milliseconds delay, Callback fn)
{
    return addTimer(delay, std::move(fn), RunLoopMode::Default);
}

void RunLoop::post(Callback fn, ModeSet modes)
{
    {
        std::lock_guard lock(m_pState->mtx);
        // Posts queue in FIFO order, and seq grows with each post.
        m_pState->posted.push_back({m_pState->nextSeq++, modes, std::move(fn)});
    }
    m_pState->wake();
}

RunLoop::SourceId RunLoop::addFdSource(int fd, short events, FdCallback fn, ModeSet modes)
{
    SourceId id = 0;
    {
        std::lock_guard lock(m_pState->mtx);
        id = m_pState->nextId++;
        m_pState->sources.emplace(
            id, tSource{fd, events, modes, std::make_shared<FdCallback>(std::move(fn))});
    }
    m_pState->wake();
    return id;
}

void RunLoop::removeFdSource(SourceId id)
{
    std::lock_guard lock(m_pState->mtx);
    m_pState->sources.erase(id);
}

RunLoop::SourceId RunLoop::addBeforeWaitObserver(Callback fn, ModeSet modes)
{
    std::lock_guard lock(m_pState->mtx);
    const SourceId id = m_pState->nextId++;
    m_pState->observers.emplace(id, tObserver{modes, std::make_shared<Callback>(std::move(fn))});
    return id;
}

RunLoop::SourceId RunLoop::addPassObserver(Callback before, Callback after, ModeSet modes)
{
    std::lock_guard lock(m_pState->mtx);
    const SourceId id = m_pState->nextId++;
    m_pState->passObservers.emplace(id, tPassObserver{modes, std::make_shared<Callback>(std::move(before)),
                                                      std::make_shared<Callback>(std::move(after))});
    return id;
}

void RunLoop::removeObserver(SourceId id)
{
    std::lock_guard lock(m_pState->mtx);
    m_pState->observers.erase(id);
    // Because ids are shared, one call removes the id from whichever map holds it.
    m_pState->passObservers.erase(id);
}

// --- Running

void RunLoop::tState::serviceSources(RunLoopMode mode, bool mayBlock,
                                     std::optional<Clock::TimePoint> runEnd, std::size_t depth,
                                     tPassResult& result)
{
    std::vector<pollfd> fds;
    std::vector<SourceId> ids;
    auto collect = [&] {
        // Index 0 of fds is always the wake descriptor, paired with id 0; ids[i] names the source
        // polled at fds[i].
        fds.assign(1, pollfd{wakeFd, POLLIN, 0});
        ids.assign(1, 0);
        std::lock_guard lock(mtx);
        for (const auto& [id, source] : sources) {
            if (source.modes.contains(mode)) {
                fds.push_back(pollfd{source.fd, source.events, 0});
                ids.push_back(id);
            }
        }
    };
    auto pollFor = [&](int timeoutMs) {
        for (;;) {
            ++polls;
            const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
            // The poll is retried on EINTR, and each attempt bumps polls. Any other error counts
            // as nothing ready.
            if (ready >= 0 || errno != EINTR)
                return ready > 0;
        }
    };

    collect();
    // The first poll does not wait, so anything already ready is handled without calling the
    // before-wait observers.
    bool ready = pollFor(0);
    if (!ready && mayBlock) {
        Clock& clk = clock();
        bool due = false;
        {
            std::lock_guard lock(mtx);
            due = hasDueWorkLocked(mode, clk.now());
        }
        if (!due) {
            std::vector<std::shared_ptr<Callback>> toNotify;
            {
                std::lock_guard lock(mtx);
                for (const auto& [id, observer] : observers)
                    if (observer.modes.contains(mode))
                        toNotify.push_back(observer.fn);
            }
            for (const auto& fn : toNotify)
                (*fn)();
            if (!toNotify.empty())
                collect(); // an observer may have added or removed sources
            // Watch before reading the deadline, so an advance in between still wakes us.
            auto watch = clk.watch([this] { wake(); });
            std::optional<Clock::TimePoint> next;
            {
                std::lock_guard lock(mtx);
                // A stop made by a before-wait observer counts as due, so the loop does not block
                // after it.
                due = hasDueWorkLocked(mode, clk.now()) || frames[depth].bStopped;
                next = nextDeadlineLocked(mode);
            }
            // The run's end caps the wait, so a timed run wakes when its time runs out.
            if (runEnd && (!next || *runEnd < *next))
                next = runEnd;
            // -1 blocks until a descriptor is ready or the loop is woken; this also happens when
            // idleWaitUntil gives no wait. Long waits are clipped to INT_MAX milliseconds.
            int timeoutMs = -1;
            if (due) {
                timeoutMs = 0;
            } else if (next) {
                const auto wait = clk.idleWaitUntil(*next);
                if (wait)
                    timeoutMs = static_cast<int>(std::min<std::chrono::milliseconds::rep>(
                        wait->count(), INT_MAX));
            }
            ready = pollFor(timeoutMs);
        }
    }
    if (!ready)
        return;

    // Draining here keeps the next pass from waking at once on an old signal.
    if (fds[0].revents != 0)
        drainWake();
    const std::uint64_t polled = polls;
    for (std::size_t i = 1; i < fds.size(); ++i) {
        if (fds[i].revents == 0)
            continue;
        std::shared_ptr<FdCallback> fn;
        {
            std::lock_guard lock(mtx);
            auto it = sources.find(ids[i]);
            if (it == sources.end())
                continue; // removed by an earlier callback of this pass
            fn = it->second.fn;
        }
        (*fn)(fds[i].revents);
        ++result.callbacks;
        result.bHandledSource = true;
        if (isStopped(depth))
            return;
        // A nested run in that callback polled again and serviced what was ready; what still
        // is shows in the next pass, while these revents may be stale.
        if (polls != polled)
            return;
    }
}

void RunLoop::tState::runPosted(RunLoopMode mode, std::uint64_t seqLimit, std::size_t depth,
                                tPassResult& result)
{
    for (;;) {
        Callback fn;
        {
            std::lock_guard lock(mtx);
            // find_if instead of front leaves entries of other modes queued. seqLimit excludes
            // posts made during this run, so a callback that keeps posting itself cannot keep the
            // pass going forever.
            auto it = std::find_if(posted.begin(), posted.end(), [&](const tPosted& entry) {
                return entry.seq < seqLimit && entry.modes.contains(mode);
            });
            if (it == posted.end())
                return;
            // The entry is moved out and erased under the lock before it runs, so even a nested
            // run cannot run it twice.
            fn = std::move(it->fn);
            posted.erase(it);
        }
        fn();
        ++result.callbacks;
        if (isStopped(depth))
            return;
    }
}

void RunLoop::tState::fireTimers(RunLoopMode mode, TimerId idLimit, std::size_t depth,
                                 tPassResult& result)
{
    Clock& clk = clock();
    std::vector<std::pair<Clock::TimePoint, TimerId>> due;
    {
        std::lock_guard lock(mtx);
        const auto now = clk.now();
        for (const auto& [id, timer] : timers)
            if (id < idLimit && timer.modes.contains(mode) && !timer.bFiring && timer.deadline <= now)
                due.emplace_back(timer.deadline, id);
    }
    // Sorting by (deadline, id) fires the earliest first, and ties in creation order.
    std::sort(due.begin(), due.end());

    for (const auto& [deadline, id] : due) {
        std::shared_ptr<Callback> fn;
        bool repeats = false;
        {
            std::lock_guard lock(mtx);
            auto it = timers.find(id);
            if (it == timers.end() || it->second.bFiring || it->second.deadline > clk.now())
                continue; // cancelled or moved by an earlier callback
            fn = it->second.fn;
            repeats = it->second.interval > 0ms;
            // A one-shot timer is erased before its call, so it cannot fire twice; a repeating one
            // stays, marked as firing.
            if (repeats)
                it->second.bFiring = true;
            else
                timers.erase(it);
        }
        {
            // Re-arm a repeating timer on its own schedule, past now, even when its callback throws.
            ScopeExit rearm([&, id = id] {
                if (!repeats)
                    return;
                std::lock_guard lock(mtx);
                auto it = timers.find(id);
                if (it == timers.end())
                    return;
                tTimer& timer = it->second;
                timer.bFiring = false;
                const auto now = clk.now();
                if (timer.deadline <= now) {
                    const auto behind = now - timer.deadline;
                    // The timer skips whole missed intervals and lands after now. Example:
                    // deadline 100, interval 30, now 165: behind is 65, 65/30 is 2, so it adds
                    // 3*30 to reach 190.
                    timer.deadline += timer.interval * (behind / timer.interval + 1);
                }
            });
            (*fn)();
        }
        ++result.callbacks;
        if (isStopped(depth))
            return;
    }
}

tPassResult RunLoop::tState::pass(RunLoopMode mode, bool mayBlock,
                                  std::optional<Clock::TimePoint> runEnd, std::size_t depth)
{
    // The observers of this pass: one removed during the pass still gets its closing call,
    // so brackets stay paired.
    std::vector<tPassObserver> bracket;
    {
        std::lock_guard lock(mtx);
        for (const auto& [id, observer] : passObservers)
            if (observer.modes.contains(mode))
                bracket.push_back(observer);
    }
    for (const auto& observer : bracket)
        if (*observer.before)
            (*observer.before)();
    // The after calls run in reverse order and also run when a callback throws.
    ScopeExit closing([&] {
        for (auto it = bracket.rbegin(); it != bracket.rend(); ++it)
            if (*it->after)
                (*it->after)();
    });

    tPassResult result;
    serviceSources(mode, mayBlock, runEnd, depth, result);
    if (isStopped(depth))
        return result;

    std::uint64_t seqLimit = 0;
    TimerId idLimit = 0;
    {
        std::lock_guard lock(mtx);
        // The limits are taken after sources are serviced. Posts made by descriptor callbacks
        // still run in this pass; those made by posted or timer callbacks wait for a later pass.
        seqLimit = nextSeq;
        idLimit = nextId;
    }
    runPosted(mode, seqLimit, depth, result);
    if (isStopped(depth))
        return result;
    fireTimers(mode, idLimit, depth, result);
    return result;
}

RunResult RunLoop::runInMode(RunLoopMode mode, std::optional<std::chrono::milliseconds> limit,
                             bool returnAfterSourceHandled)
{
    Clock& clk = clock();
    std::optional<Clock::TimePoint> end;
    // A limit of 0 or less still makes one pass before TimedOut is returned.
    if (limit)
        end = clk.now() + std::max(*limit, 0ms);

    std::size_t depth = 0;
    {
        std::lock_guard lock(m_pState->mtx);
        // A pending stop is consumed without pushing a frame, so exactly one run returns Stopped
        // for it.
        if (m_pState->bPendingStop) {
            m_pState->bPendingStop = false;
            return RunResult::Stopped;
        }
        // depth is the index of the frame pushed next, which isStopped and stop use to find it.
        depth = m_pState->frames.size();
        m_pState->frames.push_back({mode, false});
    }
    // Nested runs return first, so popping the back always removes this run's own frame.
    ScopeExit pop([this] {
        std::lock_guard lock(m_pState->mtx);
        m_pState->frames.pop_back();
    });

    for (;;) {
        const tPassResult result = m_pState->pass(mode, true, end, depth);
        if (m_pState->isStopped(depth))
            return RunResult::Stopped;
        if (returnAfterSourceHandled && result.bHandledSource)
            return RunResult::HandledSource;
        if (end && clk.now() >= *end)
            return RunResult::TimedOut;
    }
}

void RunLoop::run(RunLoopMode mode)
{
    runInMode(mode, std::nullopt);
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(m_pState->mtx);
        // Only the innermost run is marked; outer runs keep going when it returns.
        if (m_pState->frames.empty())
            m_pState->bPendingStop = true;
        else
            m_pState->frames.back().bStopped = true;
    }
    m_pState->wake();
}

std::size_t RunLoop::runUntilIdle(RunLoopMode mode)
{
    std::size_t depth = 0;
    {
        std::lock_guard lock(m_pState->mtx);
        depth = m_pState->frames.size();
        m_pState->frames.push_back({mode, false});
    }
    ScopeExit pop([this] {
        std::lock_guard lock(m_pState->mtx);
        m_pState->frames.pop_back();
    });

    std::size_t total = 0;
    for (;;) {
        const tPassResult result = m_pState->pass(mode, false, std::nullopt, depth);
        total += result.callbacks;
        // The loop ends on the first pass that runs no callback, or on a stop. The returned total
        // counts callbacks from every pass.
        if (result.callbacks == 0 || m_pState->isStopped(depth))
            return total;
    }
}

std::optional<RunLoopMode> RunLoop::currentMode() const
{
    std::lock_guard lock(m_pState->mtx);
    if (m_pState->frames.empty())
        return std::nullopt;
    // The mode of the innermost active run, or nullopt when no run is active.
    return m_pState->frames.back().mode;
}

std::size_t RunLoop::runDepth() const
{
    std::lock_guard lock(m_pState->mtx);
    return m_pState->frames.size();
}

void RunLoop::resetForTests()
{
    std::map<TimerId, tTimer> timers;
    std::map<SourceId, tSource> sources;
    std::map<SourceId, tObserver> observers;
    std::map<SourceId, tPassObserver> passObservers;
    std::deque<tPosted> posted;
    {
        // Frames are left alone, so a run in progress keeps its depth.
        std::lock_guard lock(m_pState->mtx);
        timers.swap(m_pState->timers);
        sources.swap(m_pState->sources);
        observers.swap(m_pState->observers);
        passObservers.swap(m_pState->passObservers);
        posted.swap(m_pState->posted);
        m_pState->bPendingStop = false;
    }
    // The callbacks are destroyed here, outside the lock: their captures may post again.
}

} // namespace platform::cf
