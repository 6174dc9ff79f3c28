/*
 * Tests the display list that DisplayManager builds from the fake CoreGraphics screens set with
 * cg::setActiveDisplays. Screens are given in platform coordinates, where y grows upward, and come
 * back as Rect frames flipped so the screen at the origin keeps top 0. The frames are ordered by
 * position, whatever order the screens are given in, and their union forms the bounds. A change to
 * the active screens schedules a rebuild that lands one second later on the fixture's manual clock
 * and posts one event to the fake application. deInit drops a pending rebuild and stops listening,
 * and TearDown calls it so no test leaves the manager or its timer to the next.
 */
#include "UiaFixture.h"

#include "platform/coregraphics/Displays.h"
#include "uia/DisplayManager.h"
#include "uia/EventIds.h"

#include <chrono>

namespace {

using namespace appkit_test;
using Qor::GP::Rect;
using Qor::UIA::DisplayManager;

// Builds a screen whose frame has origin (x, y) and size w × h, and whose visible frame has the
// same origin but is 25 points shorter, so screen(1, 0, 0, 1920, 1080) has a visible height of
// 1055; scale 2.0 is what makes highResolution true below.
cg::DisplayDescription screen(cg::CGDirectDisplayID id, double x, double y, double w, double h, double scale = 1)
{
    return {id, {{x, y}, {w, h}}, {{x, y}, {w, h - 25}}, scale};
}

class DisplayManagerTest : public AppKitTest {
protected:
    void TearDown() override
    {
        DisplayManager::deInit();
        AppKitTest::TearDown();
    }
    // Records the events the display manager sends to the application, so a test can count the
    // displays-changed notifications.
    uia_test::FakeApplication m_app;
};

TEST_F(DisplayManagerTest, ListIsFlippedSortedAndBounded)
{
    struct tCase {
        const char* name;
        std::vector<cg::DisplayDescription> screens;
        bool vertical;
        std::vector<Rect> frames; ///< in list order
        Rect bounds;
    };
    // Frames are {left, top, right, bottom} with y pointing down: in the second row the lower
    // screen at y = -900 with height 900 gets top 1080 - (-900 + 900) = 1080 and bottom 1080 -
    // (-900) = 1980.
    const tCase cases[] = {
        {"side by side, right one first",
         {screen(2, 1920, 0, 1920, 1080), screen(1, 0, 0, 1920, 1080)},
         false,
         {{0, 0, 1920, 1080}, {1920, 0, 3840, 1080}},
         {0, 0, 3840, 1080}},
        {"second below the first",
         {screen(1, 0, 0, 1920, 1080), screen(2, 200, -900, 1600, 900)},
         true,
         {{0, 0, 1920, 1080}, {200, 1080, 1800, 1980}},
         {0, 0, 1920, 1980}},
        {"second above the first",
         {screen(1, 0, 0, 1920, 1080), screen(2, 0, 1080, 1920, 1080)},
         true,
         {{0, -1080, 1920, 0}, {0, 0, 1920, 1080}},
         {0, -1080, 1920, 1080}},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        cg::setActiveDisplays(c.screens);
        // Each row needs a fresh list, so the manager is torn down before it is built from that
        // row's screens.
        DisplayManager::deInit();
        ASSERT_TRUE(DisplayManager::init());
        EXPECT_EQ(DisplayManager::isVerticalLayout(), c.vertical);
        ASSERT_EQ(DisplayManager::getDisplays().size(), c.frames.size());
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(DisplayManager::getDisplays()[i].frame, c.frames[i]) << i;
        // The bounds are the union of all frames, e.g. {0, -1080, 1920, 1080} when one screen sits
        // above the other.
        EXPECT_EQ(DisplayManager::getDisplayBounds(), c.bounds);
    }
}

TEST_F(DisplayManagerTest, VisibleFrameAndResolution)
{
    cg::setActiveDisplays({screen(1, 0, 0, 1920, 1080, 2.0), screen(2, 1920, 0, 1280, 1024, 1.0)});
    ASSERT_TRUE(DisplayManager::init());
    const auto& list = DisplayManager::getDisplays();
    ASSERT_EQ(list.size(), 2u);
    // The visible frame loses 25 points at the top of each screen (its maximum y).
    EXPECT_EQ(list[0].visibleFrame, (Rect{0, 25, 1920, 1080}));
    EXPECT_TRUE(list[0].highResolution);
    EXPECT_FALSE(list[1].highResolution);
    // Flipped against the 1080-high screen at the origin: top = 1080 - 1024 = 56, so screens of
    // unequal height do not share a top edge.
    EXPECT_EQ(list[1].frame, (Rect{1920, 56, 3200, 1080}));
}

TEST_F(DisplayManagerTest, NoScreenGivesTheFallbackEntry)
{
    // With no active screen the list is still not empty: it holds one entry with an empty frame,
    // and the bounds are empty too; the result of init is not checked here.
    cg::setActiveDisplays({});
    DisplayManager::init();
    ASSERT_EQ(DisplayManager::getDisplays().size(), 1u);
    EXPECT_EQ(DisplayManager::getDisplays()[0].frame, Rect{});
    EXPECT_EQ(DisplayManager::getDisplayBounds(), Rect{});
}

TEST_F(DisplayManagerTest, ReconfigurationRebuildsOneSecondLaterAndTellsTheApplication)
{
    ASSERT_TRUE(DisplayManager::init());
    ASSERT_EQ(DisplayManager::getDisplays().size(), 1u);

    // Begin-configuration and moved alone ask for nothing.
    DisplayManager::reconfigured(1, cg::kCGDisplayBeginConfigurationFlag, nullptr);
    DisplayManager::reconfigured(1, cg::kCGDisplayMovedFlag | cg::kCGDisplayBeginConfigurationFlag, nullptr);
    EXPECT_EQ(DisplayManager::pendingRebuilds(), 0u);

    // A screen added: the list follows one second later, with one 10005.
    const cg::DisplayDescription first = cg::activeDisplays().front();
    // Setting the active screens fires the reconfiguration callback, which is why a rebuild is
    // already pending before any time passes.
    cg::setActiveDisplays({first, screen(2, 1920, 0, 1920, 1080)});
    EXPECT_EQ(DisplayManager::pendingRebuilds(), 1u);
    // At 999 ms the rebuild has not run, so neither the list nor the application has changed; one
    // more millisecond reaches the one-second delay.
    m_clock.advance(std::chrono::milliseconds(999));
    pump();
    EXPECT_TRUE(m_app.events.empty());
    EXPECT_EQ(DisplayManager::getDisplays().size(), 1u);
    m_clock.advance(std::chrono::milliseconds(1));
    pump();
    EXPECT_EQ(m_app.events, std::vector<std::uint32_t>{Qor::UIA::kEventAppDisplaysChanged});
    EXPECT_EQ(DisplayManager::getDisplays().size(), 2u);
    EXPECT_EQ(DisplayManager::pendingRebuilds(), 0u);

    // And removed again.
    cg::setActiveDisplays({first});
    // Removal takes the same path: one second later the list is back to one screen and a second
    // event has arrived.
    m_clock.advance(std::chrono::seconds(1));
    pump();
    EXPECT_EQ(m_app.events.size(), 2u);
    EXPECT_EQ(DisplayManager::getDisplays().size(), 1u);
}

TEST_F(DisplayManagerTest, DeInitDropsPendingRebuilds)
{
    ASSERT_TRUE(DisplayManager::init());
    cg::setActiveDisplays({screen(1, 0, 0, 1920, 1080), screen(2, 1920, 0, 1920, 1080)});
    // deInit right after a change must cancel the rebuild it scheduled and empty the list; the
    // two-second wait shows that no timer survives.
    DisplayManager::deInit();
    EXPECT_TRUE(DisplayManager::getDisplays().empty());
    m_clock.advance(std::chrono::seconds(2));
    pump();
    EXPECT_TRUE(m_app.events.empty());
    // Unregistered: a later change makes no timer.
    cg::setActiveDisplays({screen(1, 0, 0, 1920, 1080)});
    EXPECT_EQ(DisplayManager::pendingRebuilds(), 0u);
}

} // namespace
