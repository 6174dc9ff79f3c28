// The start-up as a person sees it on a desktop with a window manager, again and again: the
// window appears whole every time, the menu strip and the button row included.
#include "ScenarioChecks.h"

#include <gtest/gtest.h>

#include <signal.h>

namespace e2e {
namespace {

using namespace Probe;

constexpr int kStarts = 20;
constexpr int kStripHeight = 32;

TEST(EndToEndUnderAWindowManager, EveryStartShowsTheWholeWindow)
{
    // One server and window manager for all starts: each start is only the program's own.
    UpdaterSession session("openbox-start", {}, Desktop::Openbox);
    for (int start = 1; start <= kStarts; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        ASSERT_STARTED(session);
        // The offer's look reads the button row: QUIT and UPDATE where the skin puts them.
        PageLook seen = PageLook::Unknown;
        const bool whole = session.waitForLook(PageLook::UpdateAvailable, kStart, &seen);
        int width = 0, height = 0;
        ASSERT_TRUE(session.windowSize(session.window(), width, height));
        ASSERT_EQ(width, 627);
        ASSERT_EQ(height, contentHeight + kStripHeight) << "cut by " << contentHeight + kStripHeight - height << session.standardError();
        ASSERT_TRUE(whole) << "saw " << toString(seen) << "\n" << session.standardError();
        session.signal(SIGTERM); // on the offer: ends at once
        ASSERT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    }
}

} // namespace
} // namespace e2e
