/*
 * Tests windows against the test display. It covers content and frame geometry with the title bar,
 * backing store size at each backing scale, and the show, resize, move and close sequence as seen
 * by the backend, the delegate and the trace. It also covers dirty-rectangle drawing, frame-change
 * notifications, and point conversion through flipped views. Windows use a subclass whose dealloc
 * writes "window dealloc"; the delegate's methods write their selector names; g_allowClose sets
 * what windowShouldClose: answers, and SetUp resets it to true.
 */
#include "RecordingView.h"

#include "platform/appkit/Screen.h"
#include "platform/foundation/NotificationCenter.h"

namespace appkit_test {
namespace {

// The answer windowShouldClose: gives; a test sets it false to refuse one close.
bool g_allowClose = true;

void windowDealloc(id self, SEL cmd);

objc::Class windowClass()
{
    // Cached in a static because windowDealloc needs the same class for its super call.
    static objc::Class s_class = makeClass("AkWindow", "NSWindow", [](objc::Class cls) {
        objc::addMethod(cls, "dealloc", &windowDealloc);
    });
    return s_class;
}

void windowDealloc(id self, SEL cmd)
{
    trace().push_back("window dealloc");
    // Records first and then runs the superclass dealloc, so "window dealloc" comes before the
    // deallocs of the views the window held.
    objc::sendSuper<void>(self, windowClass(), cmd);
}

bool shouldClose(id, SEL, id)
{
    trace().push_back("windowShouldClose:");
    return g_allowClose;
}

void note(id, SEL cmd, id)
{
    trace().push_back(objc::selectorName(cmd));
}

// Every delegate notification except windowShouldClose: goes to note, which records only the
// selector name.
objc::Class delegateClass()
{
    return makeClass("AkWindowDelegate", "NSObject", [](objc::Class cls) {
        objc::addMethod(cls, "windowShouldClose:", &shouldClose);
        for (const char* sel : {"windowWillClose:", "windowDidResize:", "windowDidMove:", "windowDidBecomeKey:",
                                "windowDidResignKey:", "windowDidBecomeMain:", "windowDidResignMain:"})
            objc::addMethod(cls, sel, &note);
    });
}

class WindowTest : public AppKitTest {
protected:
    void SetUp() override
    {
        AppKitTest::SetUp();
        g_allowClose = true;
        Application::sharedApplication();
        m_delegate = objc::StrongRef::adopt(objc::send<id>(objc::alloc(delegateClass()), objc::selector("init")));
    }

    // A titled, closable window with a content view holding one recording view.
    id makeWindow(NSRect content = {{100, 200}, {40, 30}})
    {
        // The caller owns the window: either it adopts it into a StrongRef, or, as in the close
        // test, closing the window frees it unless setReleasedWhenClosed(false) was called.
        id window = Window::create(content, WindowStyleMask::Titled | WindowStyleMask::Closable, windowClass());
        Window::setDelegate(window, m_delegate.get());
        id view = makeView("view", {{10, 5}, {20, 10}});
        View::addSubview(Window::contentView(window), view);
        // The content view now holds the view, so the creation reference is dropped; the close
        // test's trace shows the view freed right after the window.
        objc::release(view);
        return window;
    }

    objc::StrongRef m_delegate;
};

TEST_F(WindowTest, FrameIsContentPlusTheTitleBar)
{
    struct Case {
        NSUInteger style;
        double extra;
    };
    // Style 7 is expected to get the title bar just as Titled does, while Closable without Titled
    // gets none.
    for (const Case& c : {Case{WindowStyleMask::Borderless, 0}, Case{WindowStyleMask::Titled, kTitleBarHeight},
                          Case{7, kTitleBarHeight}, Case{WindowStyleMask::Closable, 0}}) {
        SCOPED_TRACE(c.style);
        const NSRect content{{100, 200}, {627, 335}};
        const NSRect frame = Window::frameRectForContentRect(content, c.style);
        // With Titled, the 627x335 content at (100, 200) gives a frame at the same origin that is
        // 335 + kTitleBarHeight high: the extra height goes upward.
        EXPECT_EQ(frame, (NSRect{{100, 200}, {627, 335 + c.extra}})) << "the title bar sits above the content";
        EXPECT_EQ(Window::contentRectForFrameRect(frame, c.style), content);
        objc::StrongRef window = objc::StrongRef::adopt(Window::create(content, c.style));
        EXPECT_EQ(Window::frame(window.get()), frame);
        EXPECT_EQ(Window::contentRect(window.get()), content);
        EXPECT_EQ(View::frame(Window::contentView(window.get())), (NSRect{{0, 0}, content.size}));
    }
}

TEST_F(WindowTest, TheBackingStoreFollowsTheBackingScale)
{
    for (double scale : {1.0, 2.0}) {
        // One display, 1920x1080 with a visible area of 1920x1050, at the loop's scale; a window
        // takes its backing scale from it.
        cg::setActiveDisplays({{1, {{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1050}}, scale}});
        objc::StrongRef window = objc::StrongRef::adopt(Window::create({{0, 0}, {40, 30}}, 0));
        EXPECT_EQ(Window::backingScaleFactor(window.get()), scale);
        // At scale 2 the 40x30 window gets an 80x60 backing store.
        EXPECT_EQ(Window::backingStore(window.get()).width(), int(40 * scale));
        EXPECT_EQ(Window::backingStore(window.get()).height(), int(30 * scale));
        EXPECT_EQ(View::convertSizeToBacking(Window::contentView(window.get()), {1, 1}), (NSSize{scale, scale}));
    }
    EXPECT_EQ(Screen::screens().size(), 1u);
    EXPECT_EQ(Screen::primary()->visibleFrame.size.height, 1050);
}

TEST_F(WindowTest, ShowResizeMoveAndCloseReachTheBackendAndTheDelegate)
{
    id window = makeWindow();
    // The window number is the key into the test display's per-window state.
    const NSInteger number = Window::windowNumber(window);
    ASSERT_TRUE(display().window(number));
    // A window exists on the backend as soon as it is created, but it stays hidden until it is
    // ordered front.
    EXPECT_FALSE(display().window(number)->bVisible);

    Window::makeKeyAndOrderFront(window);
    // Showing and drawing happen in the pending work that pump runs; only after it is the window
    // visible, with one present.
    pump();
    EXPECT_TRUE(display().window(number)->bVisible);
    EXPECT_EQ(display().window(number)->presents, 1u);
    EXPECT_EQ(display().keyWindowNumber(), number);
    EXPECT_EQ(Application::keyWindow(), window);

    // The frame is computed from the wanted content rectangle, so the backend's content comes out
    // exactly 50x40 at (100, 190), and the backing store follows with width 50.
    Window::setFrame(window, Window::frameRectForContentRect(window, {{100, 190}, {50, 40}}), false);
    EXPECT_EQ(display().window(number)->contentRect, (NSRect{{100, 190}, {50, 40}}));
    EXPECT_EQ(Window::backingStore(window).width(), 50);
    Window::setFrameOrigin(window, {0, 0});
    EXPECT_EQ(display().window(number)->contentRect.origin, (NSPoint{0, 0}));

    // Without the Closable bit the close button is not there: its request changes nothing.
    {
        const objc::StrongRef keep = objc::StrongRef::retained(window); // were it closed, it would be freed
        Window::setStyleMask(window, WindowStyleMask::Titled);
        // Without Closable the request stops before the delegate: the final trace has only two
        // windowShouldClose: lines, from the two requests below.
        display().requestClose(number);
        pump();
        ASSERT_TRUE(Window::isVisible(window)) << "a window without the close button is not closed";
    }
    Window::setStyleMask(window, WindowStyleMask::Titled | WindowStyleMask::Closable);

    // The delegate refuses: windowShouldClose: is recorded, but the window stays.
    g_allowClose = false;
    display().requestClose(number);
    pump();
    EXPECT_TRUE(Window::isVisible(window)) << "a refused close keeps the window";

    g_allowClose = true;
    display().requestClose(number);
    pump();
    // On showing come key, main and one draw; setFrame gives a resize and a move, setFrameOrigin a
    // second move, and the resize leads to a redraw. Then come two asked closes; on the allowed
    // one, will-close and the resign notices come before the window and then its view are freed.
    EXPECT_EQ(trace(), (std::vector<std::string>{
                           "windowDidBecomeKey:", "windowDidBecomeMain:", "view drawRect: (0,0 20x10)",
                           "windowDidResize:", "windowDidMove:", "windowDidMove:",
                           "view drawRect: (0,0 20x10)", "windowShouldClose:", "windowShouldClose:",
                           "windowWillClose:", "windowDidResignKey:", "windowDidResignMain:", "window dealloc",
                           "view dealloc"}))
        << "closing frees the window after the event, then its views";
    // The backend keeps the destroyed window readable by its number, while the application lists
    // no windows and no key window.
    EXPECT_TRUE(display().window(number)->bDestroyed);
    EXPECT_TRUE(Application::windows().empty());
    EXPECT_EQ(Application::keyWindow(), nullptr);
}

TEST_F(WindowTest, TheDisplayPassDrawsOnlyWhatIsDirtyAlsoInModalRuns)
{
    answers().fill = 0xFF3366CCu;
    objc::StrongRef window = objc::StrongRef::adopt(makeWindow());
    // Kept alive after close, so the StrongRef does the final release at the end of the test.
    Window::setReleasedWhenClosed(window.get(), false);
    Window::orderFront(window.get());
    pump();
    id view = View::subviews(Window::contentView(window.get())).front();
    const cg::BackingStore& frame = display().window(Window::windowNumber(window.get()))->frame;
    // The view sits at (10, 5) from the content's bottom-left, 20 x 10: rows 15..24 from the top.
    EXPECT_EQ(frame.pixel(10, 15), 0xFF3366CCu);
    EXPECT_EQ(frame.pixel(29, 24), 0xFF3366CCu);
    EXPECT_NE(frame.pixel(9, 15), 0xFF3366CCu);
    EXPECT_NE(frame.pixel(10, 25), 0xFF3366CCu);
    // Saves the frame as an image in gtest's temporary directory; the test only checks that the
    // write succeeded.
    EXPECT_TRUE(writePng(frame, ::testing::TempDir() + "appkit-window.png"));

    trace().clear();
    answers().fill = 0xFFCC3300u;
    View::setNeedsDisplayInRect(view, {{0, 0}, {5, 2}}); // flipped: the view's top-left corner
    // The redraw happens in the modal panel mode too: a single drawRect: covering only the dirty
    // rectangle.
    pump(cf::RunLoopMode::ModalPanel);
    EXPECT_EQ(trace(), (std::vector<std::string>{"view drawRect: (0,0 5x2)"}));
    const cg::BackingStore& next = display().window(Window::windowNumber(window.get()))->frame;
    // The 5x2 dirty rectangle at the flipped view's top-left maps to columns 10..14 and rows
    // 15..16: (14, 16) takes the new colour, while (15, 15) and (10, 17), just outside, keep the
    // old one.
    EXPECT_EQ(next.pixel(10, 15), 0xFFCC3300u);
    EXPECT_EQ(next.pixel(14, 16), 0xFFCC3300u);
    EXPECT_EQ(next.pixel(15, 15), 0xFF3366CCu) << "outside the dirty rectangle nothing is drawn";
    EXPECT_EQ(next.pixel(10, 17), 0xFF3366CCu);
    pump();
    EXPECT_EQ(trace().size(), 1u) << "a clean window is not drawn again";
    Window::close(window.get());
}

TEST_F(WindowTest, FrameChangesArePostedWithTheView)
{
    objc::StrongRef view = objc::StrongRef::adopt(View::create({{0, 0}, {10, 10}}));
    std::vector<id> posted;
    auto& centre = foundation::NotificationCenter::defaultCenter();
    // Collects only notifications whose object holds an id; the lambda captures posted by
    // reference, so the observer is removed before the assertion.
    const auto observer = centre.addObserver(View::kFrameDidChangeNotification, [&](const foundation::Notification& n) {
        if (const id* object = std::any_cast<id>(&n.object))
            posted.push_back(*object);
    });
    View::setFrameSize(view.get(), {20, 10});
    View::setFrameSize(view.get(), {20, 10}); // no change: nothing
    View::setFrameOrigin(view.get(), {1, 1});
    centre.removeObserver(observer);
    // Two posts: one for the size change and one for the origin change, both naming the view; the
    // repeated size posts nothing.
    EXPECT_EQ(posted, (std::vector<id>{view.get(), view.get()}));
}

TEST_F(WindowTest, ConversionsHonourFlippedViews)
{
    objc::StrongRef window = objc::StrongRef::adopt(Window::create({{0, 0}, {100, 80}}, 0));
    Window::setReleasedWhenClosed(window.get(), false);
    id outer = makeView("outer", {{10, 20}, {60, 40}}); // flipped, in the unflipped content view
    id inner = View::create({{5, 6}, {20, 10}});        // not flipped, inside the flipped one
    View::addSubview(Window::contentView(window.get()), outer);
    View::addSubview(outer, inner);
    struct Case {
        id view;
        NSPoint local;
        NSPoint inWindow;
    };
    // The content view is 80 high and not flipped; outer covers y 20..60 there, so its flipped
    // local (0,0) is window (10, 60), and local (3, 4) lies 3 right and 4 down at (13, 56).
    const Case cases[] = {
        {outer, {0, 0}, {10, 60}},  // a flipped view's origin is its top-left
        {outer, {3, 4}, {13, 56}},
        {inner, {0, 0}, {15, 44}},  // bottom-left of inner: outer's y 6 + 10 from its top
        {inner, {2, 3}, {17, 47}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(View::convertPointToView(c.view, c.local, nullptr), c.inWindow) << nameOf(c.view);
        // Converting back from the window must return the local point unchanged, for both the
        // flipped and the unflipped view.
        EXPECT_EQ(View::convertPointFromView(c.view, c.inWindow, nullptr), c.local);
    }
    // (16, 46) lies inside inner (window x 15..35, y 44..54), while (12, 58) lies in outer, left
    // of inner, so hit testing returns the deepest view that contains the point.
    EXPECT_EQ(View::hitTest(Window::contentView(window.get()), {16, 46}), inner);
    EXPECT_EQ(View::hitTest(Window::contentView(window.get()), {12, 58}), outer);
    // Drops the creation references; both views remain in the window's hierarchy until the window
    // is freed.
    objc::release(inner);
    objc::release(outer);
}

} // namespace
} // namespace appkit_test
