// The wizard from the keyboard: the button a page shows as focused answers Return; and what a
// press of another mouse button than the left one shows.
#include "ScenarioChecks.h"

#include <gtest/gtest.h>

#include <X11/keysym.h>

#include <chrono>
#include <thread>

namespace e2e {
namespace {

using namespace Probe;

TEST(EndToEnd, ReturnStartsTheUpdateAndReturnFinishesIt)
{
    UpdaterSession session("keys-return-update", {});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    session.pressKey(XK_Return); // UPDATE has the focus
    ASSERT_LOOK(session, PageLook::Updating, kSwitch);
    ASSERT_LOOK(session, PageLook::Success, kUpdate);
    EXPECT_TRUE(session.screenshot("updated"));
    session.pressKey(XK_Return); // FINISH has it now
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    expectUpdated(session);
}

TEST(EndToEnd, ReturnQuitsFromTheFailurePage)
{
    UpdaterSession session("keys-return-failed", {{"QOR_SIM_FAULT", "block-error"}});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    session.pressKey(XK_Return);
    ASSERT_LOOK(session, PageLook::Failed, kUpdate);
    session.pressKey(XK_Return); // QUIT
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    expectSummary(session, {{"mode", "normal"}, {"image", "partial"}, {"manifested", "no"}});
}

TEST(EndToEnd, ARightPressOnUpdateChangesNoPixelOfTheButton)
{
    UpdaterSession session("right-press", {});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    // Inside UPDATE, clear of the text's pixels that antialiasing may shift.
    constexpr int x = rightSlotX - 6, y = slotY - 10, width = 100, height = 20;
    session.pointTo(rightButtonX, slotY);
    // The hover look first, so that only the press can change the button.
    std::vector<std::uint32_t> before;
    const auto settled = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < settled) {
        before = session.pixels(x, y, width, height);
        std::this_thread::sleep_for(25ms);
    }
    ASSERT_FALSE(before.empty());
    session.button(3, true);
    // Watched for a while: a pressed look would show on the next tick.
    const auto end = std::chrono::steady_clock::now() + 2s;
    while (std::chrono::steady_clock::now() < end) {
        ASSERT_EQ(session.pixels(x, y, width, height), before) << "the right button pressed it";
        std::this_thread::sleep_for(25ms);
    }
    // The left button added to the same press does show it: the watch above could see it.
    session.button(1, true);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (session.pixels(x, y, width, height) == before && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(25ms);
    EXPECT_NE(session.pixels(x, y, width, height), before);
    EXPECT_TRUE(session.screenshot("left-pressed"));
    // Let go away from it: no click.
    session.pointTo(windowX, windowY);
    session.button(1, false);
    session.button(3, false);
    session.click(leftButtonX, slotY); // QUIT
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    expectUntouched(session);
}

} // namespace
} // namespace e2e
