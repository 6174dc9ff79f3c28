/*
 * Tests the run loop on a manual clock. It covers timer order and repeat schedules, overdue
 * timers, cancelling inside callbacks, nested runs in other modes, stop, fd sources, reset,
 * cross-thread wakeups and posts, per-thread loops, and pass observers. The fixture installs its
 * ManualClock through ScopedClock for the test's lifetime. In these tests a loop that would wait
 * advances that clock instead, and at() reads the clock in milliseconds since it started.
 */
#include "platform/cf/RunLoop.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;
using platform::ManualClock;
using platform::cf::kCommonModes;
using platform::cf::RunLoop;
using platform::cf::RunLoopMode;
using platform::cf::RunResult;

/// A private loop on the manual clock; the test thread runs it.
class RunLoopTest : public ::testing::Test {
protected:
    // Milliseconds on the manual clock, so timer deadlines such as 10ms compare directly against
    // plain numbers.
    std::int64_t at() const { return m_clock.elapsed().count(); }

    ManualClock m_clock;
    // Members are built in declaration order: the clock exists before it is installed, and the
    // loop is built last.
    platform::ScopedClock m_scoped{m_clock};
    RunLoop m_loop;
};

TEST_F(RunLoopTest, TimersFireInDeadlineOrderAndRepeatingOnesKeepTheirSchedule)
{
    std::vector<std::pair<std::string, std::int64_t>> fired;
    auto record = [&](std::string name) { return [&, name] { fired.emplace_back(name, at()); }; };
    m_loop.addTimer(30ms, record("a"), RunLoopMode::Default);
    m_loop.addTimer(10ms, record("b"), RunLoopMode::Default);
    m_loop.addTimer(20ms, record("c"), kCommonModes);
    m_loop.addTimer(15ms, record("r"), RunLoopMode::Default, 15ms);
    m_loop.addTimer(0ms, record("other mode"), RunLoopMode::EventTracking);

    // Over 60 ms in Default: b fires at 10, r at 15 and then every 15, c at 20 because common
    // modes include Default, and a at 30 ahead of r's second firing; the EventTracking timer never
    // runs.
    EXPECT_EQ(m_loop.runInMode(RunLoopMode::Default, 60ms), RunResult::TimedOut);

    const std::vector<std::pair<std::string, std::int64_t>> expected{
        {"b", 10}, {"r", 15}, {"c", 20}, {"a", 30}, {"r", 30}, {"r", 45}, {"r", 60}};
    EXPECT_EQ(fired, expected);
    // The run lasts its full 60 ms, so the clock ends exactly at 60.
    EXPECT_EQ(at(), 60);
}

// A tick whose handler takes 100 ms: a repeating timer skips the ticks it missed; a one-shot
// re-armed at the start of each tick fires once, overdue, then keeps its period.
TEST_F(RunLoopTest, OverdueTimerFiresOnceWithoutBurst)
{
    std::vector<std::int64_t> repeating;
    // The first call moves the clock from 40 to 140, past the 80 and 120 slots; those are skipped,
    // so the next firing is at 160, reached after +20, not a burst at 140.
    m_loop.addTimer(40ms, [&] {
        repeating.push_back(at());
        if (repeating.size() == 1)
            m_clock.advance(100ms);
    }, kCommonModes, 40ms);
    m_clock.advance(40ms);
    EXPECT_EQ(m_loop.runUntilIdle(), 1u);
    m_clock.advance(20ms);
    EXPECT_EQ(m_loop.runUntilIdle(), 1u);
    EXPECT_EQ(repeating, (std::vector<std::int64_t>{40, 160}));

    RunLoop loop;
    std::vector<std::int64_t> rearmed;
    // The clock already moved in the first half, so times are read relative to start. The first
    // call arms start+40 and then jumps 100, so the new timer is already due and fires in the same
    // runUntilIdle at start+100; it arms start+140, reached by +40.
    std::function<void()> tick = [&] {
        rearmed.push_back(at());
        loop.addTimer(40ms, tick, kCommonModes);
        if (rearmed.size() == 1)
            m_clock.advance(100ms);
    };
    loop.addTimer(40ms, tick, kCommonModes);
    m_clock.advance(40ms);
    EXPECT_EQ(loop.runUntilIdle(), 2u);
    m_clock.advance(40ms);
    EXPECT_EQ(loop.runUntilIdle(), 1u);
    const auto start = rearmed.front();
    EXPECT_EQ(rearmed, (std::vector<std::int64_t>{start, start + 100, start + 140}));
}

// Cancelling from inside callbacks, and destroying the owner of a timer from inside its own
// callback (its captures must stay alive until it returns: ASan checks).
TEST_F(RunLoopTest, TimersCancelledFromInsideCallbacksNeverFireAgain)
{
    struct tOwner {
        RunLoop& loop;
        RunLoop::TimerId id = 0;
        // Invalidates the timer in the destructor, so resetting owner inside that timer's callback
        // cancels the timer that is running.
        ~tOwner() { loop.invalidateTimer(id); }
    };
    int selfFired = 0, victimFired = 0, ownerFired = 0;
    RunLoop::TimerId self = 0;
    self = m_loop.addTimer(10ms, [&] {
        ++selfFired;
        m_loop.invalidateTimer(self);
        m_loop.invalidateTimer(self); // idempotent
    }, kCommonModes, 10ms);

    RunLoop::TimerId victim = 0;
    // Both have the 10 ms deadline; the canceller, added first, runs first and invalidates victim
    // before victim's turn in the same pass.
    m_loop.addTimer(10ms, [&] { m_loop.invalidateTimer(victim); }, kCommonModes);
    victim = m_loop.addTimer(10ms, [&] { ++victimFired; }, kCommonModes); // same deadline, later

    auto owner = std::make_unique<tOwner>(tOwner{m_loop});
    // The callback owns the shared string; after owner.reset() cancels the timer mid-call, the
    // string must still be readable, adding 7 for "payload" just once.
    owner->id = m_loop.addTimer(10ms, [&, text = std::make_shared<std::string>("payload")] {
        owner.reset();
        ownerFired += static_cast<int>(text->size());
    }, kCommonModes, 10ms);

    EXPECT_EQ(m_loop.runInMode(RunLoopMode::Default, 50ms), RunResult::TimedOut);
    // Repeating timers cancelled during their first call fire once across the whole 50 ms.
    EXPECT_EQ(selfFired, 1);
    EXPECT_EQ(victimFired, 0);
    EXPECT_EQ(ownerFired, 7);
    EXPECT_FALSE(m_loop.isTimerValid(self));
    EXPECT_FALSE(m_loop.isTimerValid(victim));
}

// A modal run from inside a callback: common-mode work goes on, default-mode work waits.
TEST_F(RunLoopTest, NestedModalRunKeepsCommonTimersAndHoldsDefaultWork)
{
    std::vector<std::pair<std::int64_t, RunLoopMode>> ticks;
    std::vector<std::pair<std::string, std::int64_t>> calls;
    auto call = [&](std::string name) {
        return [&, name] {
            calls.emplace_back(name, at());
            EXPECT_TRUE(m_loop.currentMode().has_value());
        };
    };
    // A 40 ms common-mode ticker that records the mode each tick runs in.
    m_loop.addTimer(40ms, [&] { ticks.emplace_back(at(), *m_loop.currentMode()); }, kCommonModes, 40ms);
    m_loop.addTimer(10ms, [&] {
        m_loop.performAfter(0ms, call("terminate"));
        m_loop.post(call("default post"), RunLoopMode::Default);
        m_loop.post(call("common post"));
        // The nested modal run lasts 100 ms, from 10 to 110; inside it only the common-mode post
        // runs, and the default post and the performAfter call wait for the outer Default run, at
        // 110.
        EXPECT_EQ(m_loop.runInMode(RunLoopMode::ModalPanel, 100ms), RunResult::TimedOut);
        // Back in the outer callback after the nested run returns, the depth counts only the outer
        // run.
        EXPECT_EQ(m_loop.runDepth(), 1u);
    }, RunLoopMode::Default);

    EXPECT_EQ(m_loop.runInMode(RunLoopMode::Default, 120ms), RunResult::TimedOut);

    const std::vector<std::pair<std::int64_t, RunLoopMode>> expectedTicks{
        {40, RunLoopMode::ModalPanel}, {80, RunLoopMode::ModalPanel}, {120, RunLoopMode::Default}};
    EXPECT_EQ(ticks, expectedTicks);
    const std::vector<std::pair<std::string, std::int64_t>> expectedCalls{
        {"common post", 10}, {"default post", 110}, {"terminate", 110}};
    EXPECT_EQ(calls, expectedCalls);
    // Once every run has returned there is no current mode.
    EXPECT_EQ(m_loop.currentMode(), std::nullopt);
}

TEST_F(RunLoopTest, StopEndsTheInnermostRunOrTheNextOne)
{
    m_loop.stop(); // nothing running: the next run ends at once
    EXPECT_EQ(m_loop.runInMode(RunLoopMode::Default, std::nullopt), RunResult::Stopped);

    RunResult inner = RunResult::TimedOut;
    // At 5 this Default timer adds a 5 ms stopper and starts an unbounded modal run; the stopper
    // at 10 ends only that inner run, and the outer run goes on to its 50 ms timeout.
    m_loop.addTimer(5ms, [&] {
        m_loop.addTimer(5ms, [&] { m_loop.stop(); }, kCommonModes);
        inner = m_loop.runInMode(RunLoopMode::ModalPanel, std::nullopt);
    }, RunLoopMode::Default);
    EXPECT_EQ(m_loop.runInMode(RunLoopMode::Default, 50ms), RunResult::TimedOut);
    EXPECT_EQ(inner, RunResult::Stopped);
    EXPECT_EQ(at(), 50);
}

TEST_F(RunLoopTest, FdSourcesAreServicedInTheirModesAndMayRemoveThemselves)
{
    std::array<int, 2> fds{};
    ASSERT_EQ(::pipe(fds.data()), 0);
    int reads = 0;
    RunLoop::SourceId id = 0;
    // Reads one byte per call; with two bytes written, the second call removes the source from
    // inside its own callback.
    id = m_loop.addFdSource(fds[0], POLLIN, [&](short revents) {
        EXPECT_TRUE(revents & POLLIN);
        char byte = 0;
        EXPECT_EQ(::read(fds[0], &byte, 1), 1);
        if (++reads == 2)
            m_loop.removeFdSource(id);
    }, RunLoopMode::Default);
    int waits = 0;
    m_loop.addBeforeWaitObserver([&] { ++waits; }, RunLoopMode::Default);

    ASSERT_EQ(::write(fds[1], "xy", 2), 2);
    // ModalPanel is not the source's mode, so nothing is serviced even though the pipe is
    // readable.
    EXPECT_EQ(m_loop.runUntilIdle(RunLoopMode::ModalPanel), 0u); // not its mode
    // This run returns HandledSource after one source call, leaving the second byte for
    // runUntilIdle.
    EXPECT_EQ(m_loop.runInMode(RunLoopMode::Default, std::nullopt, true), RunResult::HandledSource);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(m_loop.runUntilIdle(), 1u);
    EXPECT_EQ(reads, 2);

    // Removed: more input goes unserviced; the loop blocks (here: moves the clock) instead.
    ASSERT_EQ(::write(fds[1], "z", 1), 1);
    EXPECT_EQ(m_loop.runInMode(RunLoopMode::Default, 10ms), RunResult::TimedOut);
    EXPECT_EQ(reads, 2);
    // The Default before-wait observer runs when this run goes to wait for its 10 ms.
    EXPECT_GE(waits, 1);
    ::close(fds[0]);
    ::close(fds[1]);
}

// A nested run inside one source's callback may service (and drain) another source that was
// ready in the same poll: the outer pass must not call that one again on its stale readiness,
// where a blocking read would hang the loop.
TEST_F(RunLoopTest, NestedRunInASourceCallbackConsumesTheOtherReadySources)
{
    std::array<int, 2> a{}, b{};
    ASSERT_EQ(::pipe(a.data()), 0);
    ASSERT_EQ(::pipe(b.data()), 0);
    int callsA = 0, callsB = 0;
    std::size_t nested = 0;
    const auto idA = m_loop.addFdSource(a[0], POLLIN, [&](short) {
        ++callsA;
        char byte = 0;
        EXPECT_EQ(::read(a[0], &byte, 1), 1);
        // The nested run services B, which was ready in the same poll, and counts it in nested.
        nested = m_loop.runUntilIdle();
    }, RunLoopMode::Default);
    const auto idB = m_loop.addFdSource(b[0], POLLIN, [&](short) {
        ++callsB;
        pollfd ready{b[0], POLLIN, 0};
        // Checks readiness itself, so a call made on the outer pass's stale result would fail here
        // rather than block in read.
        EXPECT_EQ(::poll(&ready, 1, 0), 1) << "called while nothing can be read";
        char byte = 0;
        if (ready.revents & POLLIN) {
            EXPECT_EQ(::read(b[0], &byte, 1), 1);
        }
    }, RunLoopMode::Default);

    ASSERT_EQ(::write(a[1], "x", 1), 1);
    ASSERT_EQ(::write(b[1], "y", 1), 1);
    m_loop.runUntilIdle();
    EXPECT_EQ(callsA, 1);
    EXPECT_EQ(nested, 1u);
    // B ran once, inside A's nested run; the outer pass skipped it.
    EXPECT_EQ(callsB, 1);
    m_loop.removeFdSource(idA);
    m_loop.removeFdSource(idB);
    for (int fd : {a[0], a[1], b[0], b[1]})
        ::close(fd);
}

TEST_F(RunLoopTest, ResetForTestsDropsEverythingPending)
{
    int ran = 0;
    m_loop.performAfter(0ms, [&] { ++ran; });
    m_loop.post([&] { ++ran; });
    m_loop.addTimer(1ms, [&] { ++ran; }, kCommonModes, 1ms);
    m_loop.stop();
    // Drops the performAfter call, the post, the repeating timer and the pending stop together;
    // nothing runs after the clock moves 10 ms.
    m_loop.resetForTests();
    m_clock.advance(10ms);
    EXPECT_EQ(m_loop.runUntilIdle(), 0u);
    EXPECT_EQ(m_loop.runInMode(RunLoopMode::Default, 5ms), RunResult::TimedOut); // no stop left
    EXPECT_EQ(ran, 0);
}

// Another thread moves the clock while the loop blocks: the loop wakes and fires the timer.
TEST_F(RunLoopTest, AdvanceFromAnotherThreadWakesABlockedLoop)
{
    // With idle advances off, a waiting loop blocks instead of moving the clock, so only the mover
    // thread's advance can make the timer due.
    m_clock.setIdleAdvances(false);
    std::int64_t firedAt = -1;
    m_loop.addTimer(50ms, [&] {
        firedAt = at();
        m_loop.stop();
    }, RunLoopMode::Default);
    // Whether the advance lands before run() starts or while it is blocked, the timer becomes due
    // at 50 and stops the loop.
    std::thread mover([&] { m_clock.advance(50ms); });
    m_loop.run();
    mover.join();
    EXPECT_EQ(firedAt, 50);
}

TEST(RunLoop, CrossThreadCallsRunOnTheLoopThreadInOrder)
{
    constexpr int kProducers = 4;
    // 4 producers post 500 calls each, 2000 in all; the call that brings total to 2000 stops the
    // loop.
    constexpr int kEach = 500;
    RunLoop loop;
    const auto loopThread = std::this_thread::get_id();
    std::array<std::vector<int>, kProducers> seen;
    int total = 0;
    bool wrongThread = false;
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p) {
        producers.emplace_back([&, p] {
            for (int i = 0; i < kEach; ++i) {
                loop.post([&, p, i] {
                    // total and seen are written only inside posted calls; wrongThread records
                    // whether any of those calls ran off the loop thread.
                    wrongThread = wrongThread || std::this_thread::get_id() != loopThread;
                    seen[p].push_back(i);
                    if (++total == kProducers * kEach)
                        loop.stop();
                });
            }
        });
    }
    loop.run();
    for (auto& producer : producers)
        producer.join();
    EXPECT_FALSE(wrongThread);
    for (const auto& calls : seen) {
        ASSERT_EQ(calls.size(), static_cast<std::size_t>(kEach));
        // Producers interleave, but each one's calls arrive in its posting order, 0 to 499.
        for (int i = 0; i < kEach; ++i)
            EXPECT_EQ(calls[i], i);
    }
}

TEST(RunLoop, EachThreadHasItsOwnLoopAndTheInitialThreadHasTheMainOne)
{
    EXPECT_EQ(&RunLoop::current(), &RunLoop::main()); // gtest runs on the initial thread
    std::shared_ptr<RunLoop> other;
    // currentHandle on a new thread gives that thread's own loop, and the shared_ptr keeps it
    // alive after the thread ends.
    std::thread([&] { other = RunLoop::currentHandle(); }).join();
    ASSERT_TRUE(other);
    EXPECT_NE(other.get(), &RunLoop::main());
    // Its thread has ended: posting is harmless and the work never runs.
    bool ran = false;
    other->post([&] { ran = true; });
    EXPECT_FALSE(ran);
}

} // namespace

namespace {

TEST_F(RunLoopTest, PassObserversBracketEveryPassInTheirModes)
{
    std::vector<std::string> seen;
    // Entry and exit callbacks bracket each pass in Default mode; passes in other modes get no
    // bracket of their own.
    const auto id = m_loop.addPassObserver([&] { seen.push_back("("); }, [&] { seen.push_back(")"); },
                                           RunLoopMode::Default);
    m_loop.post([&] {
        seen.push_back("outer");
        m_loop.post([&] { seen.push_back("inner"); }, RunLoopMode::ModalPanel);
        m_loop.runUntilIdle(RunLoopMode::ModalPanel); // another mode: no bracket of its own
    });
    m_loop.runUntilIdle(RunLoopMode::Default);
    // The first pass runs outer, whose nested ModalPanel run executes inner inside the same
    // bracket; runUntilIdle then makes one more, empty, pass.
    EXPECT_EQ(seen, (std::vector<std::string>{"(", "outer", "inner", ")", "(", ")"}));

    seen.clear();
    m_loop.post([&] {
        seen.push_back("nested");
        m_loop.post([&] { seen.push_back("deeper"); });
        m_loop.runUntilIdle(RunLoopMode::Default);
    });
    m_loop.runUntilIdle(RunLoopMode::Default);
    // The nested Default run brackets its own passes, deeper and then an empty one, inside the
    // outer pass's bracket, before the outer run's final empty pass.
    EXPECT_EQ(seen, (std::vector<std::string>{"(", "nested", "(", "deeper", ")", "(", ")", ")", "(", ")"}));

    m_loop.removeObserver(id);
    seen.clear();
    m_loop.post([] {});
    m_loop.runUntilIdle(RunLoopMode::Default);
    // After removeObserver, passes produce no brackets.
    EXPECT_TRUE(seen.empty());
}

} // namespace
