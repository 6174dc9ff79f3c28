/*
 * Tests the display list and its reconfiguration callbacks. setActiveDisplays replaces the list
 * and, for a display that changed, calls each registered callback first with a begin flag and then
 * with flags naming the change. A call with an unchanged list reports nothing. The main display id
 * and the colour spaces follow the current list. A separate mouse-delta accumulator hands out
 * whole points and keeps the remainder for the next read.
 */
#include "platform/coregraphics/Displays.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using namespace platform::cg;

// Kept global because the callback receives only the user pointer it was registered with, which is
// null here.
std::vector<std::pair<CGDirectDisplayID, std::uint32_t>> g_reports;

void onReconfigure(CGDirectDisplayID display, std::uint32_t flags, void*)
{
    g_reports.emplace_back(display, flags);
}

class DisplaysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Resetting clears displays and callbacks, so each test starts from an empty list.
        resetDisplaysForTests();
        g_reports.clear();
        ASSERT_EQ(CGDisplayRegisterReconfigurationCallback(&onReconfigure, nullptr), 0);
        // Registering the same function and pointer again keeps a single entry, so each change
        // yields one report per flag set, not two.
        ASSERT_EQ(CGDisplayRegisterReconfigurationCallback(&onReconfigure, nullptr), 0); // kept once
    }
    void TearDown() override { resetDisplaysForTests(); }
};

const DisplayDescription kMain{1, {{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1080}}, 1};
const DisplayDescription kRight{2, {{1920, 0}, {1280, 1024}}, {{1920, 0}, {1280, 1000}}, 2};

TEST_F(DisplaysTest, ChangesAreReportedWithBeginThenWhatChanged)
{
    setActiveDisplays({kMain, kRight});
    EXPECT_EQ(g_reports, (decltype(g_reports){{2, kCGDisplayBeginConfigurationFlag}, {2, kCGDisplayAddFlag}}));
    EXPECT_EQ(activeDisplays().size(), 2u);

    g_reports.clear();
    DisplayDescription moved = kRight;
    // Only the origin moves, so the flags carry Moved but not SetMode, together with the desktop
    // shape change.
    moved.frame.origin.y = -200;
    moved.visibleFrame = moved.frame;
    setActiveDisplays({kMain, moved});
    ASSERT_EQ(g_reports.size(), 2u);
    EXPECT_EQ(g_reports[1].second & (kCGDisplayMovedFlag | kCGDisplaySetModeFlag), kCGDisplayMovedFlag);
    EXPECT_TRUE(g_reports[1].second & kCGDisplayDesktopShapeChangedFlag);

    g_reports.clear();
    setActiveDisplays({kMain});
    EXPECT_EQ(g_reports, (decltype(g_reports){{2, kCGDisplayBeginConfigurationFlag}, {2, kCGDisplayRemoveFlag}}));

    g_reports.clear();
    setActiveDisplays({kMain}); // nothing changed
    EXPECT_TRUE(g_reports.empty());
}

TEST_F(DisplaysTest, RemovedCallbacksHearNothing)
{
    CGDisplayRemoveReconfigurationCallback(&onReconfigure, nullptr);
    setActiveDisplays({kRight});
    EXPECT_TRUE(g_reports.empty());
    // With only kRight active, the main id is 2 and display 1 has no colour space. An empty list
    // gives main id 0.
    EXPECT_EQ(CGMainDisplayID(), 2u);
    EXPECT_TRUE(CGDisplayCopyColorSpace(2));
    EXPECT_FALSE(CGDisplayCopyColorSpace(1));
    setActiveDisplays({});
    EXPECT_EQ(CGMainDisplayID(), 0u);
}

TEST_F(DisplaysTest, MouseDeltaHandsOutWholePoints)
{
    // 1.5 and -2.25 come out as 1 and -2, cut toward zero, and 0.5 and -0.25 stay behind. Adding
    // 0.5 and -0.75 makes 1.0 and -1.0, read out as 1 and -1. Nothing is left for the third read.
    addMouseDelta(1.5, -2.25);
    std::int32_t dx = 9, dy = 9;
    CGGetLastMouseDelta(&dx, &dy);
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, -2);
    addMouseDelta(0.5, -0.75);
    CGGetLastMouseDelta(&dx, &dy);
    EXPECT_EQ(dx, 1);
    EXPECT_EQ(dy, -1);
    CGGetLastMouseDelta(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

} // namespace
