/*
 * Tests EventTimerManager, which merges the timers of every target into one master timer.
 * Subscriptions are ordered by priority, each interval is rounded to a multiple of the master
 * period, and a platform bridge is installed with the first subscription and removed with the
 * last. The first fixture swaps in FakeBridge and drives passes by calling notifySubscribers
 * directly, so handlers that kill, add, nest passes or throw can be checked tick by tick. Probe
 * targets log by name into a vector that outlives them. The run-loop fixture keeps the real macOS
 * bridge and runs the main run loop on a manual clock to check timing in milliseconds.
 */
#include "uia/EventTimerManager.h"

#include "uia/EventIds.h"
#include "uia/EventTarget.h"
#include "uia/EventTimerManagerMacosBridge.h"

#include "platform/Clock.h"
#include "platform/cf/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using namespace Qor::UIA;
using namespace std::chrono_literals;
using platform::cf::RunLoop;
using platform::cf::RunLoopMode;

/// Records install and deinstall instead of running a platform timer.
class FakeBridge final : public AbstractEventTimerManagerOsBridge {
public:
    FakeBridge(EventTimerManager& manager, std::vector<std::string>& log) : AbstractEventTimerManagerOsBridge(manager), m_log(log) {}
    void install(std::chrono::milliseconds interval) override { m_log.push_back("install " + std::to_string(interval.count())); }
    void deinstall() override { m_log.push_back("deinstall"); }

private:
    std::vector<std::string>& m_log;
};

/// Logs its ticks by name into a log it does not own (so a tick after its death shows).
class Probe : public EventTarget {
public:
    Probe(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    // Non-timer ids go to the base. A tick logs the name before the handler runs, so a probe
    // killed or destroyed by its own handler is still logged for that tick.
    bool onEvent(std::uint32_t id, EventData* data) override
    {
        if (id != kEventTimer)
            return EventTarget::onEvent(id, data);
        const auto* timer = static_cast<TimerEventData*>(data);
        m_log.push_back(m_name);
        lastPeriod = timer->period;
        // A copy: the handler may destroy this probe.
        if (const std::function<void()> fn = onTick)
            fn();
        return true;
    }

    std::string m_name;
    std::vector<std::string>& m_log;
    std::function<void()> onTick;
    HEventTimer handle = nullptr;
    std::int32_t lastPeriod = 0;
};

class EventTimerManagerTest : public ::testing::Test {
protected:
    // bridgeLog and ticks are declared before manager, so they exist when the factory builds the
    // bridge and outlive the manager.
    EventTimerManagerTest()
        : manager([this](EventTimerManager& m) { return std::make_unique<FakeBridge>(m, bridgeLog); })
    {
    }
    std::unique_ptr<Probe> probe(const std::string& name, int interval = 0, int priority = 0)
    {
        auto p = std::make_unique<Probe>(name, ticks);
        // The returned handle is what killEventTimer must be given back; it is kept in the probe
        // so cases can kill their own timer or another's.
        p->handle = p->setEventTimer(interval, priority);
        return p;
    }
    // Clears ticks and runs the passes directly, so the result holds only the names logged during
    // these count passes.
    std::vector<std::string> tick(int count = 1)
    {
        ticks.clear();
        for (int i = 0; i < count; ++i)
            manager.notifySubscribers();
        return ticks;
    }

    std::vector<std::string> bridgeLog;
    std::vector<std::string> ticks;
    EventTimerManager manager;
};

using Log = std::vector<std::string>;

TEST_F(EventTimerManagerTest, IntervalsRoundToMasterPeriods)
{
    // Intervals of zero or less take the master period; the rest round to the nearest multiple,
    // with halves going down: 60 is 1.5 periods and gives 40, 61 gives 80, 100 is 2.5 periods and
    // gives 80, and 110 gives 120.
    const std::pair<int, std::int32_t> cases[] = {{0, 40},  {-5, 40}, {40, 40},  {60, 40},
                                                  {61, 80}, {100, 80}, {110, 120}, {1000000000, 1000000000}};
    for (const auto& [interval, period] : cases) {
        EXPECT_EQ(EventTimerManager::periodFor(interval, 40), period) << interval;
        auto p = probe("p", interval);
        EXPECT_EQ(p->handle->value.period, period);
        p->killEventTimer(p->handle);
    }
    EXPECT_EQ(EventTimerManager::periodFor(30, 20), 20);
    EXPECT_EQ(EventTimerManager::periodFor(31, 20), 40);
    // 2147483647 rounds to 53687091 × 40 = 2147483640 without overflowing.
    EXPECT_EQ(EventTimerManager::periodFor(2147483647, 40), 2147483640);
}

TEST_F(EventTimerManagerTest, BridgeRunsExactlyWhileSubscriptionsExist)
{
    // Only the first subscription installs the bridge, at the 40 ms master period.
    auto a = probe("a");
    auto b = probe("b");
    EXPECT_EQ(bridgeLog, Log{"install 40"});
    a->killEventTimer(a->handle);
    EXPECT_EQ(bridgeLog, Log{"install 40"});
    b->killEventTimer(b->handle);
    EXPECT_EQ(bridgeLog, (Log{"install 40", "deinstall"}));
    EXPECT_FALSE(manager.hasSubscriptions());
    EXPECT_TRUE(tick().empty());
}

TEST_F(EventTimerManagerTest, HigherPrioritiesFirstAndLongerPeriodsFireLess)
{
    // Equal priorities keep their subscription order, and the negative priority comes last.
    auto first5 = probe("first5", 0, 5);
    auto minus10 = probe("-10", 0, -10);
    auto second5 = probe("second5", 0, 5);
    EXPECT_EQ(tick(), (Log{"first5", "second5", "-10"}));
    minus10->killEventTimer(minus10->handle);
    second5->killEventTimer(second5->handle);

    // A 120 ms period is three master ticks, so it fires 4 times in 12 passes, while a zero
    // interval fires on every pass.
    auto slow = probe("slow", 120);
    const Log got = tick(12);
    EXPECT_EQ(std::count(got.begin(), got.end(), "slow"), 4);
    EXPECT_EQ(std::count(got.begin(), got.end(), "first5"), 12);
    EXPECT_EQ(slow->lastPeriod, 120);
}

TEST_F(EventTimerManagerTest, MasterPeriodChangesOnlyWithoutSubscriptions)
{
    // 0 is not taken: the master period stays at 40.
    manager.setMasterTimerTimeout(0);
    EXPECT_EQ(manager.getMasterTimerTimeout(), 40u);
    {
        auto p = probe("p");
        // Ignored while a subscription exists.
        manager.setMasterTimerTimeout(20);
        EXPECT_EQ(manager.getMasterTimerTimeout(), 40u);
        p->killEventTimer(p->handle);
    }
    manager.setMasterTimerTimeout(20);
    EXPECT_EQ(manager.getMasterTimerTimeout(), 20u);
    // With the 20 ms master period, 51 is 2.55 periods and rounds to 60, and the bridge is
    // installed at 20.
    auto p = probe("p", 51);
    EXPECT_EQ(p->handle->value.period, 60);
    EXPECT_EQ(bridgeLog.back(), "install 20");
}

TEST_F(EventTimerManagerTest, HandlersChangeTheListDuringAPass)
{
    struct tCase {
        const char* name;
        std::function<void(Probe& a, Probe& b, Probe& c, std::unique_ptr<Probe>& added)> actionOfA;
        Log thisPass;
        Log nextPass;
    };
    // a runs first (priority 2) and acts once per row. Killing itself still leaves b and c in this
    // pass, killing b removes it from the pass at once, and a foreign handle or a second kill is
    // ignored. A subscription made during the pass with priority -1 runs in the same pass, after
    // c.
    const tCase cases[] = {
        {"kill self", [](Probe& a, Probe&, Probe&, auto&) { a.killEventTimer(a.handle); }, {"a", "b", "c"}, {"b", "c"}},
        {"kill the next", [](Probe&, Probe& b, Probe&, auto&) { b.killEventTimer(b.handle); }, {"a", "c"}, {"a", "c"}},
        {"kill another's handle", [](Probe& a, Probe& b, Probe&, auto&) { a.killEventTimer(b.handle); },
         {"a", "b", "c"}, {"a", "b", "c"}},
        {"kill self twice", [](Probe& a, Probe&, Probe&, auto&) { a.killEventTimer(a.handle); a.killEventTimer(a.handle); },
         {"a", "b", "c"}, {"b", "c"}},
        {"subscribe behind", [this](Probe&, Probe&, Probe&, auto& added) { if (!added) added = probe("new", 0, -1); },
         {"a", "b", "c", "new"}, {"a", "b", "c", "new"}},
        {"subscribe and end it", [this](Probe&, Probe&, Probe&, auto&) { auto p = probe("gone", 0, -1); p->killEventTimer(p->handle); },
         {"a", "b", "c"}, {"a", "b", "c"}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto a = probe("a", 0, 2);
        auto b = probe("b", 0, 1);
        auto cc = probe("c", 0, 0);
        std::unique_ptr<Probe> added;
        bool once = false;
        // once makes the action run on the first tick only, so the next pass shows its lasting
        // effect.
        a->onTick = [&] {
            if (!std::exchange(once, true))
                c.actionOfA(*a, *b, *cc, added);
        };
        EXPECT_EQ(tick(), c.thisPass);
        EXPECT_EQ(tick(), c.nextPass);
        for (Probe* p : {a.get(), b.get(), cc.get(), added.get()})
            if (p)
                p->killEventTimer(p->handle);
        EXPECT_FALSE(manager.hasSubscriptions());
    }
}

TEST_F(EventTimerManagerTest, SubscriptionKilledInsideANestedPassIsNeverTickedAgain)
{
    // The window's tick runs a modal loop (nested passes); inside it the window is closed. The
    // target lives on in one row, so a tick after the kill is counted, not left to a crash; in
    // the other it goes at once, as a closed window does.
    for (const bool targetGoes : {false, true}) {
        SCOPED_TRACE(targetGoes ? "the target goes at once" : "the target lives on");
        auto outer = probe("outer", 0, 1);
        auto window = probe("window", 0, 0);
        int depth = 0;
        int ticksAfterKill = 0;
        bool killed = false;
        // The first tick, at depth 0, runs a nested pass, kills the window and runs two more
        // passes; any deeper tick just returns. In the expected log, the nested pass adds outer
        // and window, and the two later passes add outer only.
        window->onTick = [&] {
            if (killed) {
                ++ticksAfterKill;
                return;
            }
            if (depth++ > 0)
                return;
            manager.notifySubscribers();
            Probe* w = window.get();
            w->killEventTimer(w->handle);
            killed = true;
            EXPECT_TRUE(manager.contains(w->handle)); // still inside the outer pass
            // The probe can be destroyed inside its own handler because Probe calls a copy of
            // onTick.
            if (targetGoes)
                window.reset();
            manager.notifySubscribers();
            manager.notifySubscribers();
        };
        EXPECT_EQ(tick(), (Log{"outer", "window", "outer", "window", "outer", "outer"}));
        EXPECT_EQ(tick(), Log{"outer"});
        ASSERT_EQ(ticksAfterKill, 0) << "the killed subscription was ticked again";
        outer->killEventTimer(outer->handle);
        EXPECT_EQ(bridgeLog.back(), "deinstall");
        EXPECT_FALSE(manager.hasSubscriptions());
    }
}

TEST_F(EventTimerManagerTest, ThrowingSubscriberLeavesNoKilledNodeAndNoBusyMark)
{
    auto thrower = probe("thrower", 0, 1);
    auto other = probe("other", 0, 0);
    thrower->onTick = [] { throw std::runtime_error("tick failed"); };
    // The exception leaves notifySubscribers, but the pass still clears the busy mark it set.
    EXPECT_THROW(tick(), std::runtime_error);
    EXPECT_EQ(thrower->handle->value.busy, 0);
    thrower->killEventTimer(thrower->handle); // not busy any more: freed at once
    EXPECT_EQ(tick(), Log{"other"});

    // Kills itself and then throws, so the deferred free must also happen on the way out:
    // afterwards no subscription remains and the bridge is removed.
    auto suicidal = probe("suicidal", 0, 1);
    suicidal->onTick = [&] {
        suicidal->killEventTimer(suicidal->handle);
        throw std::runtime_error("closed");
    };
    other->killEventTimer(other->handle);
    EXPECT_THROW(tick(), std::runtime_error);
    EXPECT_FALSE(manager.hasSubscriptions());
    EXPECT_EQ(bridgeLog.back(), "deinstall");
    EXPECT_TRUE(tick().empty());
}

TEST_F(EventTimerManagerTest, StaleAndForeignHandlesAreIgnored)
{
    auto a = probe("a");
    auto b = probe("b");
    const HEventTimer stale = a->handle;
    a->killEventTimer(stale);
    a->killEventTimer(stale); // freed: found by membership, never read
    EXPECT_FALSE(manager.contains(stale));
    // a's calls with b's handle and with nullptr change nothing, so b still ticks.
    a->killEventTimer(b->handle);
    a->killEventTimer(nullptr);
    EXPECT_EQ(tick(), Log{"b"});
}

TEST(EventTimerManagerSingleton, LastManagerMadeServesTheTargetsUntilItIsDestroyed)
{
    std::vector<std::string> log;
    Probe target("t", log);
    // No manager exists yet, so subscribing yields nullptr.
    EXPECT_EQ(target.setEventTimer(0, 0), nullptr);
    auto first = std::make_unique<EventTimerManager>();
    EventTimerManager second;
    // Destroying the first manager does not clear the singleton, which already points to second,
    // the last manager made.
    first.reset();
    EXPECT_EQ(gEventTimerManagerSingleton, &second);
    const HEventTimer handle = target.setEventTimer(0, 0);
    EXPECT_TRUE(second.contains(handle));
    target.killEventTimer(handle);
    EXPECT_FALSE(second.hasSubscriptions());
}

/// The run-loop bridge on the manual clock.
class EventTimerRunLoopTest : public ::testing::Test {
protected:
    void SetUp() override { RunLoop::main().resetForTests(); }
    void TearDown() override { RunLoop::main().resetForTests(); }
    std::int64_t now() const { return clock.elapsed().count(); }
    // The default manager's bridge is the run-loop one, so the cast exposes whether its timer is
    // in the run loop.
    bool timerInstalled() const { return dynamic_cast<const EventTimerManagerMacosBridge&>(manager.bridge()).isInstalled(); }

    platform::ManualClock clock;
    // Set up before manager is built, so the bridge's timer runs on the manual clock.
    platform::ScopedClock scoped{clock};
    EventTimerManager manager;
    std::vector<std::string> log;
};

TEST_F(EventTimerRunLoopTest, TicksKeepA40MsCadenceWithoutDrift)
{
    Probe p("p", log);
    std::vector<std::int64_t> at;
    p.onTick = [&] { at.push_back(now()); };
    p.handle = p.setEventTimer(0, 0);
    // 40020 ms holds 1000 whole periods, so there are exactly 1000 ticks, at 40, 80, ..., 40000.
    RunLoop::main().runInMode(RunLoopMode::Default, 40020ms);
    ASSERT_EQ(at.size(), 1000u);
    for (std::size_t i = 0; i < at.size(); ++i)
        ASSERT_EQ(at[i], 40 * static_cast<std::int64_t>(i + 1)) << i;
    p.killEventTimer(p.handle);
}

TEST_F(EventTimerRunLoopTest, LateTickIsFollowedByOneOverdueTickNotABurst)
{
    Probe p("p", log);
    std::vector<std::int64_t> at;
    // The first tick, at 40, takes 100 ms and ends at 140. The missed ticks at 80 and 120 are not
    // replayed: one overdue tick runs at 140, and the next follows 40 ms later, at 180.
    p.onTick = [&] {
        at.push_back(now());
        if (at.size() == 1)
            clock.advance(100ms); // a slow tick
    };
    p.handle = p.setEventTimer(0, 0);
    RunLoop::main().runInMode(RunLoopMode::Default, 200ms);
    EXPECT_EQ(at, (std::vector<std::int64_t>{40, 140, 180}));
    p.killEventTimer(p.handle);
}

TEST_F(EventTimerRunLoopTest, TicksGoOnInsideAModalAlertAndAKillThereIsFinal)
{
    Probe outer("outer", log);
    auto window = std::make_unique<Probe>("window", log);
    std::vector<std::int64_t> windowTicks;
    bool alertShown = false;
    window->onTick = [&] {
        windowTicks.push_back(now());
        if (std::exchange(alertShown, true))
            return;
        // The quit question: a modal run in which the window is closed after 100 ms.
        RunLoop::main().addTimer(100ms, [&] {
            window->killEventTimer(window->handle);
            window.reset();
        }, RunLoopMode::ModalPanel);
        RunLoop::main().runInMode(RunLoopMode::ModalPanel, 200ms);
    };
    outer.handle = outer.setEventTimer(0, 1);
    window->handle = window->setEventTimer(0, 0);
    RunLoop::main().runInMode(RunLoopMode::Default, 300ms);
    // Window ticks at 40 (opens the alert at 40), 80 and 120 inside it; closed at 140.
    EXPECT_EQ(windowTicks, (std::vector<std::int64_t>{40, 80, 120}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "outer"), 7); // 40 ... 280, inside the alert too
    outer.killEventTimer(outer.handle);
    EXPECT_FALSE(manager.hasSubscriptions());
}

TEST_F(EventTimerRunLoopTest, NoMasterTimerOnceTheLastSubscriptionIsGone)
{
    Probe p("p", log);
    int count = 0;
    p.onTick = [&] {
        // Killing the last subscription from inside its tick removes the master timer, so no third
        // tick comes during the 400 ms run.
        if (++count == 2)
            p.killEventTimer(p.handle); // the last one, from inside its own tick
    };
    EXPECT_FALSE(timerInstalled());
    p.handle = p.setEventTimer(0, 0);
    EXPECT_TRUE(timerInstalled());
    RunLoop::main().runInMode(RunLoopMode::Default, 400ms);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(manager.hasSubscriptions());
    EXPECT_FALSE(timerInstalled());
}

} // namespace
