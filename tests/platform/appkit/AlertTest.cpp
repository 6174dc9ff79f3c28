/*
 * Drives runModalAlert through the QuietAlerts hook, which records each alert it is shown and
 * answers from a queue of tags or functions. Once that queue is empty, the default button answers.
 * The fixture resets the current run loop after every test, so a timer or delayed call from one
 * test never runs in the next.
 */
#include "platform/appkit/Alert.h"

#include "platform/Clock.h"
#include "platform/cf/RunLoop.h"
#include "support/ScopedHooks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace platform::appkit;
using namespace std::chrono_literals;

class AlertTest : public ::testing::Test {
protected:
    void TearDown() override { platform::cf::RunLoop::current().resetForTests(); }

    static AlertDescription yesNo(std::optional<int> defaultTag)
    {
        return {"Caption", "Message", {{"Yes", 2}, {"No", 3}}, defaultTag, AlertStyle::Warning};
    }

    testing_support::QuietAlerts m_alerts;
};

TEST_F(AlertTest, AnswersComeFromTheQueueThenFromTheDefaultButton)
{
    m_alerts->pushAnswer(2);
    // A queued function is given the alert's description; this one picks the last button, tag 3.
    m_alerts->pushAnswer([](const AlertDescription& a) { return a.buttons.back().tag; });
    EXPECT_EQ(runModalAlert(yesNo(3)), 2);
    EXPECT_EQ(runModalAlert(yesNo(3)), 3);
    // Queue empty: Return presses the default button, or the first when there is none.
    EXPECT_EQ(runModalAlert(yesNo(3)), 3);
    EXPECT_EQ(runModalAlert(yesNo(std::nullopt)), 2);
    // Default tag 7 names no button, so the answer falls back to the first button, tag 2.
    EXPECT_EQ(runModalAlert(yesNo(7)), 2);
    ASSERT_EQ(m_alerts->shown().size(), 5u);
    EXPECT_EQ(m_alerts->shown()[0].buttons, (std::vector<AlertButton>{{"Yes", 2}, {"No", 3}}));
}

TEST_F(AlertTest, AlertWithoutButtonsIsNotShown)
{
    EXPECT_EQ(runModalAlert({"Caption", "Message", {}, std::nullopt, std::nullopt}), -1);
    EXPECT_TRUE(m_alerts->shown().empty());
}

TEST_F(AlertTest, CommonModeWorkGoesOnWhileTheAlertIsOpenButDelayedCallsWait)
{
    platform::ManualClock manual;
    platform::ScopedClock scoped(manual);
    auto& loop = platform::cf::RunLoop::current();
    int ticks = 0, delayed = 0;
    // The common-modes timer fires inside the alert's own loop run, while the performAfter call
    // waits until the default-mode run below.
    loop.addTimer(0ms, [&] { ++ticks; }, platform::cf::kCommonModes);
    loop.performAfter(0ms, [&] { ++delayed; });
    runModalAlert(yesNo(3));
    EXPECT_EQ(ticks, 1);
    EXPECT_EQ(delayed, 0);
    loop.runUntilIdle();
    EXPECT_EQ(delayed, 1);
}

TEST(AlertStyle, EveryStyleHasAName)
{
    for (auto s : {AlertStyle::Informational, AlertStyle::Warning, AlertStyle::Critical})
        EXPECT_STRNE(toString(s), "unknown");
}

} // namespace

namespace {

TEST_F(AlertTest, OffTheMainThreadTheDefaultAnswers)
{
    m_alerts->pushAnswer(2);
    int answer = -2;
    // Off the main thread nothing is shown and the queued 2 stays unused; the default tag 3 comes
    // back.
    std::thread([&] { answer = runModalAlert(yesNo(3)); }).join();
    EXPECT_EQ(answer, 3);
    EXPECT_TRUE(m_alerts->shown().empty());
}

} // namespace
