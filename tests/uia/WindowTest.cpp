/*
 * Tests the window layer on the fake AppKit display. It covers creating, showing, resizing, moving
 * and closing a window, and how window class and style bits become AppKit style masks, levels and
 * collection behaviour. RecordingWindow logs every event id into a shared list and counts its
 * destructions, so tests can check the order of events and that auto-delete windows are freed.
 * Before each test the fixture starts the shared application and the display manager and clears
 * both records. Its FakeApplication member receives calls such as addWindow, setMainWindow and
 * postQuit.
 */
#include "UiaFixture.h"

#include "gp/Region.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "uia/CocoaView.h"
#include "uia/CocoaWindowImpl.h"
#include "uia/DisplayManager.h"
#include "uia/EventIds.h"
#include "uia/Window.h"

namespace {

using namespace appkit_test;
using namespace Qor::UIA;
using AppKitWindow = platform::appkit::Window;
using AppKitView = platform::appkit::View;
using Qor::GP::Point;
using Qor::GP::Rect;

std::vector<std::uint32_t>& windowEvents()
{
    // A function-local static, so the list exists on first use and is shared by every
    // RecordingWindow.
    static std::vector<std::uint32_t> s_events;
    return s_events;
}
// Reset in SetUp and raised by each RecordingWindow destructor.
int g_windowsFreed = 0;

/// A standalone window that records its events (ids below 1000 are not window events).
class RecordingWindow final : public StandaloneWindow {
public:
    ~RecordingWindow() override { ++g_windowsFreed; }
    bool onEvent(std::uint32_t id, EventData* data) override
    {
        // Recorded before forwarding, so the list keeps the order of arrival even for events the
        // base handles.
        windowEvents().push_back(id);
        return MainWindow::onEvent(id, data);
    }
};

WindowBase::CreateData updaterRecord()
{
    WindowBase::CreateData data;
    data.flags = 0x1 | 0x4;
    data.style = kWindowStyle::FixedSize;
    // Only the 627 by 335 size matters: the window lands at (100, 100) anyway, as the tests below
    // show.
    data.rect = {0, 0, 627, 335};
    data.setTitle("Vessa Updater");
    return data;
}

class WindowTest : public AppKitTest {
protected:
    void SetUp() override
    {
        AppKitTest::SetUp();
        // The shared application comes before the display manager, which TearDown shuts down
        // before the AppKit fixture under it.
        Application::sharedApplication();
        DisplayManager::init();
        windowEvents().clear();
        g_windowsFreed = 0;
    }
    void TearDown() override
    {
        DisplayManager::deInit();
        AppKitTest::TearDown();
    }

    /// The updater's window, auto-delete, made and shown.
    RecordingWindow* openUpdaterWindow()
    {
        // Allocated with new because auto-delete frees it on destroy, so tests must not delete it
        // themselves.
        auto* window = new RecordingWindow();
        window->setAutoDelete(true);
        EXPECT_TRUE(window->create(updaterRecord()));
        window->show(true);
        // Pumped so that events deferred by show arrive before the checks.
        pump();
        return window;
    }
    // The OS handle is the NSWindow, passed around as an opaque pointer.
    static id nsWindow(const WindowBase& window) { return static_cast<id>(window.getOSHandle()); }

    uia_test::FakeApplication m_app;
};

TEST_F(WindowTest, UpdaterWindowIsPlacedAndListed)
{
    RecordingWindow* window = openUpdaterWindow();
    id ns = nsWindow(*window);
    ASSERT_NE(ns, nullptr);
    EXPECT_EQ(AppKitWindow::styleMask(ns), 7u);
    EXPECT_EQ(AppKitWindow::level(ns), 0);
    EXPECT_EQ(AppKitWindow::collectionBehavior(ns), 0u) << "a fixed-size window is not full-screen capable";
    EXPECT_EQ(AppKitWindow::title(ns), "Vessa Updater");
    // Frame top-left at (100, 100) from the first screen's top-left, content 627 x 335 below the title bar.
    EXPECT_EQ(AppKitWindow::frame(ns), (NSRect{{100, 1080 - 100 - 335 - 28}, {627, 335 + 28}}));
    EXPECT_EQ(display().window(AppKitWindow::windowNumber(ns))->contentRect,
              (NSRect{{100, 1080 - 100 - 335 - 28}, {627, 335}}));
    Rect frame, client;
    window->getImpl()->getRect(frame, false);
    window->getImpl()->getRect(client, true);
    // In top-left coordinates the frame spans 100 to 727 across (100 + 627) and 100 to 463 down
    // (100 + 28 + 335). The client area starts 28 lower, at 128.
    EXPECT_EQ(frame, (Rect{100, 100, 727, 463}));
    EXPECT_EQ(client, (Rect{100, 128, 727, 463}));
    EXPECT_EQ(window->getSize(true), (Point{627, 335}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(m_app.windows, std::vector<Qor::UIA::Window*>{window});
    EXPECT_EQ(m_app.mainWindow, window);
    EXPECT_EQ(windowEvents().front(), kEventWindowCreated);
    // The created event is sent once only.
    EXPECT_EQ(std::count(windowEvents().begin(), windowEvents().end(), kEventWindowCreated), 1);
    EXPECT_TRUE(m_app.events.empty()) << "1000000 goes to the window only";
    // The view is neither first responder nor initial first responder.
    EXPECT_NE(AppKitWindow::firstResponder(ns), static_cast<id>(window->getNSView()));
    window->destroy();
    // The auto-delete window is freed only once the loop runs after destroy.
    pump();
    EXPECT_EQ(g_windowsFreed, 1);
}

TEST_F(WindowTest, ShowResizeMoveCloseInOrder)
{
    RecordingWindow* window = openUpdaterWindow();
    const NSInteger number = AppKitWindow::windowNumber(nsWindow(*window));
    // Cleared so that only events from the resize onward are checked.
    windowEvents().clear();

    Rect frame;
    // The top-left stays put. The frame becomes 700 wide, and 400 plus the 28-point title bar
    // tall, so its bottom is 100 + 28 + 400 = 528.
    window->getImpl()->setSize({700, 400}, true);
    window->getImpl()->getRect(frame, false);
    EXPECT_EQ(frame, (Rect{100, 100, 800, 528})) << "the top edge stays";
    // false moves the frame, so its top-left becomes (50, 60) and its bottom 60 + 428 = 488.
    window->getImpl()->setPosition({50, 60}, false);
    pump();
    window->getImpl()->getRect(frame, false);
    EXPECT_EQ(frame, (Rect{50, 60, 750, 488}));
    EXPECT_EQ(window->getSize(true), (Point{700, 400}));
    // Round trip through the screen.
    Point p{7, 9};
    // Adds the client origin: (50 + 7, 60 + 28 + 9) gives (57, 97).
    window->toScreen(p);
    EXPECT_EQ(p, (Point{57, 97}));
    window->getImpl()->fromScreen(p);
    EXPECT_EQ(p, (Point{7, 9}));

    // The close request must end in may-close and then destroyed. The size event from setSize came
    // somewhere earlier.
    display().requestClose(number);
    pump();
    const std::vector<std::uint32_t> tail(windowEvents().end() - 2, windowEvents().end());
    EXPECT_EQ(tail, (std::vector<std::uint32_t>{kEventWindowMayClose, kEventWindowDestroyed}));
    EXPECT_NE(std::find(windowEvents().begin(), windowEvents().end(), kEventWindowSize), windowEvents().end());
    EXPECT_EQ(g_windowsFreed, 1);
    EXPECT_TRUE(m_app.windows.empty());
    EXPECT_EQ(m_app.postQuits, 1) << "closing the main window quits";
    EXPECT_TRUE(display().window(number)->bDestroyed);
    // The application is asked first whether it may quit.
    EXPECT_EQ(m_app.wndEvents.front().id, kEventAppMayQuit);
}

TEST_F(WindowTest, RefusedCloseKeepsTheWindow)
{
    RecordingWindow* window = openUpdaterWindow();
    const NSInteger number = AppKitWindow::windowNumber(nsWindow(*window));
    // The application refuses, so the close request leaves the window alive, visible and listed.
    m_app.bMayQuit = false;
    display().requestClose(number);
    pump();
    EXPECT_EQ(g_windowsFreed, 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(display().window(number)->bDestroyed);
    EXPECT_EQ(m_app.windows.size(), 1u);

    m_app.bMayQuit = true;
    m_app.bQuit = true; // already quitting: no second quit
    display().requestClose(number);
    pump();
    EXPECT_EQ(g_windowsFreed, 1);
    // No quit in this test: the first close was refused and the second came while already
    // quitting.
    EXPECT_EQ(m_app.postQuits, 0);
}

TEST_F(WindowTest, FailedCreationListsNothingAndStaysNeutral)
{
    RecordingWindow window;
    // The next view creation fails, so create fails and the window has no platform part.
    COCOA::View::failNextCreationForTests();
    EXPECT_FALSE(window.create(updaterRecord()));
    EXPECT_TRUE(windowEvents().empty());
    EXPECT_TRUE(m_app.windows.empty());
    EXPECT_EQ(window.getImpl(), nullptr);
    // Each call below on a window with no platform part must do nothing or return a neutral value:
    // not visible, size 0 and scale 1.
    window.show(true);
    window.invalidate();
    window.destroy();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.getSize(false), Point{});
    EXPECT_EQ(window.getBackingScaleFactor(), 1.0f);
    window.textInputResetMarkedRange();
    pump();
    EXPECT_TRUE(AppKitWindow::backingStore(nullptr).pixels().empty());
    // show still sends will-show without a platform part, and nothing else is recorded.
    EXPECT_EQ(windowEvents(), std::vector<std::uint32_t>{kEventWindowWillShow});
}

TEST_F(WindowTest, StyleMasksAndLevels)
{
    struct tCase {
        COCOA::WindowImplBase::eWindowClass cls;
        std::uint32_t style;
        NSUInteger mask;
        NSInteger level;
    };
    const tCase cases[] = {
        {COCOA::WindowImplBase::eWindowWithView, 0, 15, 0},     {COCOA::WindowImplBase::eWindowWithView, 0x1, 7, 0},
        {COCOA::WindowImplBase::eWindowWithView, 0x3, 15, 0},   {COCOA::WindowImplBase::eWindowWithView, 0x9, 6, 0},
        {COCOA::WindowImplBase::eWindowWithView, 0x21, 5, 0},   {COCOA::WindowImplBase::eWindowWithView, 0x80, 0, 0},
        {COCOA::WindowImplBase::eWindowWithView, 0x280, 128, 0}, {COCOA::WindowImplBase::eWindowOwnStyle, 0x10, 3, 0},
        {COCOA::WindowImplBase::eWindowOwnStyle, 0x12, 11, 0},  {COCOA::WindowImplBase::eWindowOwnStyle, 0x18, 0, 0},
        {COCOA::WindowImplBase::ePanel, 0, 31, 3},              {COCOA::WindowImplBase::ePanel, 0x800, 31, 101},
        {COCOA::WindowImplBase::ePanel, 0x2800, 31, 1000},      {COCOA::WindowImplBase::eWindowWithView, 0x100, 15, 3},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "class " << c.cls << " style 0x" << std::hex << c.style);
        // No rect is given, so each case also checks the default frame at (100, 100) with a 400 by
        // 300 client area.
        Qor::UIA::Window window;
        COCOA::WindowImpl impl(window);
        WindowBase::CreateData data;
        data.style = c.style;
        ASSERT_TRUE(impl.createWindowAndAttach(data, c.cls));
        EXPECT_EQ(AppKitWindow::styleMask(impl.getNSWindow()), c.mask);
        EXPECT_EQ(AppKitWindow::level(impl.getNSWindow()), c.level);
        Rect frame;
        impl.getRect(frame, false);
        EXPECT_EQ(frame.left, 100);
        EXPECT_EQ(frame.top, 100);
        EXPECT_EQ(impl.getSize(true), (Point{400, 300}));
        impl.destroy(); // ends the platform part; the window object is not auto-delete
        EXPECT_EQ(window.getImpl(), nullptr);
        pump();
    }
}

TEST_F(WindowTest, FullScreenBehaviourFollowsTheFixedSizeBit)
{
    for (const std::uint32_t style : {0u, 1u}) {
        auto* window = new RecordingWindow();
        window->setAutoDelete(true);
        WindowBase::CreateData data;
        data.style = style;
        ASSERT_TRUE(window->create(data));
        // Style 0 gets collection behaviour 128, while fixed-size style 1 gets none.
        EXPECT_EQ(AppKitWindow::collectionBehavior(nsWindow(*window)), style ? 0u : 128u);
        window->destroy();
        pump();
    }
    // destroy plus pump frees each window, so two are counted.
    EXPECT_EQ(g_windowsFreed, 2);
}

TEST_F(WindowTest, ShowSendsWillShowOnlyForAHiddenWindow)
{
    auto* window = new RecordingWindow();
    window->setAutoDelete(true);
    ASSERT_TRUE(window->create(updaterRecord()));
    windowEvents().clear();
    // The first show records will-show. The second show(true) on a visible window and show(false)
    // add nothing.
    window->show(true);
    window->show(true);
    window->show(false);
    // Showing also makes it key and main.
    EXPECT_EQ(windowEvents(),
              (std::vector<std::uint32_t>{kEventWindowWillShow, kEventWindowBecameKey, kEventWindowBecameMain}));
    window->destroy();
}

TEST_F(WindowTest, ShownWindowsTakeKeyAndMainButOverlaysLeaveThem)
{
    struct tCase {
        COCOA::WindowImplBase::eWindowClass cls;
        bool key;
        bool main;
    };
    const tCase cases[] = {
        {COCOA::WindowImplBase::eWindowWithView, true, true},
        {COCOA::WindowImplBase::ePanel, true, true},
        {COCOA::WindowImplBase::eOverlayPanel, false, false},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "class " << c.cls);
        Qor::UIA::Window window;
        COCOA::WindowImpl impl(window);
        ASSERT_TRUE(impl.createWindowAndAttach(WindowBase::CreateData{}, c.cls));
        impl.show(true);
        pump();
        EXPECT_TRUE(AppKitWindow::isVisible(impl.getNSWindow()));
        EXPECT_EQ(AppKitWindow::isKeyWindow(impl.getNSWindow()), c.key);
        EXPECT_EQ(AppKitWindow::isMainWindow(impl.getNSWindow()), c.main);
        impl.destroy();
        pump();
    }
}

TEST_F(WindowTest, CreateDataTitleGrowsAndNeverShrinks)
{
    WindowBase::CreateData data;
    // A fresh CreateData starts with a 16-byte title buffer.
    EXPECT_EQ(data.title.size(), 16u);
    data.setTitle("twenty characters ok");
    // Grown to hold 20 characters plus the terminator, and flag 0x10 is set with it.
    EXPECT_EQ(data.title.size(), 21u);
    EXPECT_EQ(data.flags & 0x10, 0x10);
    data.setTitle("short");
    // A shorter title is written into the same buffer, which keeps its size.
    EXPECT_EQ(data.title.size(), 21u);
    EXPECT_STREQ(data.title.data(), "short");
}

TEST_F(WindowTest, FixupWindowStateAgainstTheDisplayBounds)
{
    const struct {
        Point size;
        Point expected;
    } cases[] = {{{800, 600}, {800, 600}}, {{2500, 600}, {0, 0}}, {{-1, 600}, {0, 0}}, {{1920, 1080}, {1920, 1080}}};
    for (const auto& c : cases) {
        WindowState state;
        state.size = c.size;
        EXPECT_EQ(WindowBase::fixupWindowState(state).size, c.expected) << c.size.x;
    }
}

/// A platform part that records what the base rules turn into.
class FakeImpl final : public COCOA::WindowImpl {
public:
    using COCOA::WindowImpl::WindowImpl;
    // Only the single-rectangle call is overridden, so whatever invalidateRegion asks for shows up
    // as a list of rects.
    void invalidateRect(const Rect& r) override { rects.push_back(r); }
    std::vector<Rect> rects;
};

TEST_F(WindowTest, InvalidateRegionAsksForEachRectangle)
{
    Qor::UIA::Window window;
    FakeImpl impl(window);
    Qor::GP::Region region;
    // An empty region asks for no rectangle.
    impl.invalidateRegion(region);
    EXPECT_TRUE(impl.rects.empty());
    Qor::GP::Region one(Rect{1, 2, 3, 4});
    impl.invalidateRegion(one);
    EXPECT_EQ(impl.rects, std::vector<Rect>{(Rect{1, 2, 3, 4})});
    Qor::GP::Region two;
    // The two disjoint squares make a region of two rectangles, and each is sent in order.
    Qor::GP::Region::add(two, Qor::GP::Region(Rect{0, 0, 2, 2}), Qor::GP::Region(Rect{5, 5, 7, 7}));
    impl.rects.clear();
    impl.invalidateRegion(two);
    EXPECT_EQ(impl.rects, (std::vector<Rect>{{0, 0, 2, 2}, {5, 5, 7, 7}}));
    // Without a view and a window, the ideal size is unanswered: true, nothing changes.
    EXPECT_TRUE(impl.isIdealSize());
}

} // namespace
