#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <boost/thread/thread.hpp>

#include <atomic>
#include <future>
#include <latch>
#include <utility>
#include <memory>
#include <vector>

namespace {

using namespace std::chrono_literals;
using platform::Clock;
using platform::ManualClock;

TEST(ManualClock, SleepsMoveTimeAreRecordedAndTellWatchers)
{
    ManualClock clk;
    const auto start = clk.now();
    int moves = 0;
    {
        auto watch = clk.watch([&] { ++moves; });
        clk.sleepMs(2500);
        clk.interruptibleSleepMs(1000);
        clk.advance(-5ms); // ignored
        clk.advanceTo(start); // in the past: ignored
        clk.advance(10ms);
    }
    clk.advance(1ms); // the watch is gone
    EXPECT_EQ(clk.now() - start, 3511ms);
    EXPECT_EQ(clk.elapsed(), 3511ms);
    EXPECT_EQ(moves, 3);
    const std::vector<ManualClock::tSleep> expected{{2500, false}, {1000, true}};
    EXPECT_EQ(clk.sleeps(), expected);
    clk.clearSleeps();
    EXPECT_TRUE(clk.sleeps().empty());
}

TEST(ManualClock, ScopedClockInstallsAndRestores)
{
    Clock* const before = &platform::clock();
    {
        ManualClock clk;
        platform::ScopedClock scoped(clk);
        EXPECT_EQ(&platform::clock(), &clk);
        {
            ManualClock inner;
            platform::ScopedClock nested(inner);
            EXPECT_EQ(&platform::clock(), &inner);
        }
        EXPECT_EQ(&platform::clock(), &clk);
    }
    EXPECT_EQ(&platform::clock(), before);
}

TEST(ManualClock, IdleWaitMovesToTheDeadlineUnlessTurnedOff)
{
    ManualClock clk;
    const auto deadline = clk.now() + 40ms;
    EXPECT_EQ(clk.idleWaitUntil(deadline), 0ms);
    EXPECT_EQ(clk.now(), deadline);
    clk.setIdleAdvances(false);
    EXPECT_EQ(clk.idleWaitUntil(deadline + 40ms), std::nullopt);
    EXPECT_EQ(clk.now(), deadline);
    EXPECT_EQ(clk.idleWaitUntil(deadline), 0ms); // already due
}

TEST(ManualClock, HeldWaitEndsOnInterruptOrRelease)
{
    struct tCase {
        const char* name;
        bool interrupt;
    };
    for (const tCase& c : {tCase{"interrupt", true}, tCase{"release", false}}) {
        SCOPED_TRACE(c.name);
        ManualClock clk;
        clk.setHold(true);
        std::atomic<bool> interrupted{false};
        boost::thread worker([&] {
            try {
                clk.interruptibleSleepMs(5000);
            } catch (const boost::thread_interrupted&) {
                interrupted = true;
            }
        });
        ASSERT_TRUE(clk.waitForHeld(1));
        EXPECT_EQ(clk.heldCount(), 1u);
        if (c.interrupt)
            worker.interrupt();
        else
            clk.setHold(false);
        worker.join();
        EXPECT_EQ(interrupted.load(), c.interrupt);
        EXPECT_EQ(clk.heldCount(), 0u);
        EXPECT_EQ(clk.elapsed(), c.interrupt ? 0ms : 5000ms);
        EXPECT_EQ(clk.sleeps().size(), c.interrupt ? 0u : 1u);
    }
}

// Releasing and holding again at once must let the held thread finish its sleep and be
// caught by the next one, not keep it (or its count) in the first.
TEST(ManualClock, ReleaseThenHoldCatchesTheNextSleep)
{
    ManualClock clk;
    clk.setHold(true);
    // The second sleep starts only once the hold is back, however the threads are scheduled.
    std::promise<void> reheld;
    boost::thread worker([&, next = reheld.get_future().share()] {
        clk.interruptibleSleepMs(10);
        next.wait();
        clk.interruptibleSleepMs(20);
    });
    ASSERT_TRUE(clk.waitForHeld(1));
    clk.setHold(false);
    clk.setHold(true);
    EXPECT_EQ(clk.heldCount(), 0u);
    reheld.set_value();
    ASSERT_TRUE(clk.waitForHeld(1));
    EXPECT_EQ(clk.sleeps(), (std::vector<ManualClock::tSleep>{{10, true}}));
    clk.setHold(false);
    worker.join();
    EXPECT_EQ(clk.elapsed(), 30ms);
}

// With an interruption already requested, the plain sleep completes and the interruptible one
// throws at once, on both clocks (the real one is never asked to wait long).
TEST(Clock, OnlyTheInterruptibleSleepIsAnInterruptionPoint)
{
    platform::RealClock real;
    ManualClock manual;
    for (auto [clk, plainMs] : {std::pair<Clock*, std::uint32_t>{&real, 0}, {&manual, 60000}}) {
        std::latch requested(1);
        std::atomic<bool> plainReturned{false};
        std::atomic<bool> interrupted{false};
        boost::thread worker([&, clk = clk, plainMs = plainMs] {
            requested.wait(); // not an interruption point
            clk->sleepMs(plainMs);
            plainReturned = true;
            try {
                clk->interruptibleSleepMs(60000);
            } catch (const boost::thread_interrupted&) {
                interrupted = true;
            }
        });
        worker.interrupt();
        requested.count_down();
        worker.join();
        EXPECT_TRUE(plainReturned.load());
        EXPECT_TRUE(interrupted.load());
    }
    EXPECT_EQ(manual.elapsed(), 60000ms);
}

} // namespace
