/*
 * Exercises the X11 window backend against a private X server: pixel output, coordinate mapping,
 * mouse and keyboard delivery, closing, sizes sent by other clients, loss of the display, the menu
 * strip, modal alerts and the choice of backend at startup. Input is faked and pixels are read
 * through the fixture's own X connection while pumpUntil runs the backend's event loop, so each
 * expectation is polled until it holds or times out. Alerts block in their own modal run, so those
 * tests act from run-loop timers in the common modes, which keep firing inside it. Classes built
 * at runtime with makeClass provide a quadrant-painting view and delegates that record the
 * messages they get in the shared trace.
 */
#include "X11Fixture.h"

#include "platform/appkit/x11/AlertWindow.h"
#include "platform/appkit/x11/DisplayStartup.h"
#include "platform/appkit/x11/MenuStrip.h"

namespace gui_test {
namespace {

// Indexed in the same order drawQuadrants fills and the expected picture reads them.
constexpr std::uint32_t kQuadrants[4] = {0xFFD03020u, 0xFF20A040u, 0xFF2040C0u, 0xFFF0E010u};

// A flipped view painting its four quadrants: top-left, top-right, bottom-left, bottom-right.
void drawQuadrants(id self, SEL, NSRect)
{
    // Half the bounds gives each quadrant's size; because the class answers isFlipped with true, y
    // = 0 is the top, so the first two fills form the top row.
    const NSRect b = View::bounds(self);
    const double w = b.size.width / 2, h = b.size.height / 2;
    cg::CGContextRef c = GraphicsContext::current();
    c->fillRect({{0, 0}, {w, h}}, kQuadrants[0]);
    c->fillRect({{w, 0}, {w, h}}, kQuadrants[1]);
    c->fillRect({{0, h}, {w, h}}, kQuadrants[2]);
    c->fillRect({{w, h}, {w, h}}, kQuadrants[3]);
}

// An NSView subclass whose drawRect: paints the quadrants and whose isFlipped answers true.
objc::Class quadrantViewClass()
{
    return makeClass("GuiQuadrantView", "NSView", [](objc::Class cls) {
        objc::addMethod(cls, "drawRect:", &drawQuadrants);
        objc::addMethod(cls, "isFlipped", &DETAIL::answer<true>);
    });
}

// What reached the recording views of the pointer, without their drawing.
std::vector<std::string> mouseTrace()
{
    std::vector<std::string> out;
    // Keeps only lines that mention "mouse", which drops the drawing entries the recording views
    // also write.
    for (const std::string& line : trace())
        if (line.find("mouse") != std::string::npos)
            out.push_back(line);
    return out;
}

// A window delegate that refuses every close request and tells the trace of the close.
objc::Class refusingDelegateClass()
{
    return makeClass("GuiRefusingDelegate", "NSObject", [](objc::Class cls) {
        // Returning false refuses the close, so a close that happens anyway did not go through
        // this question.
        objc::addMethod(cls, "windowShouldClose:", +[](id, SEL, id) {
            trace().push_back("windowShouldClose:");
            return false;
        });
        objc::addMethod(cls, "windowWillClose:", +[](id, SEL, id) { trace().push_back("windowWillClose:"); });
    });
}

using X11Window = X11Test;

TEST_F(X11Window, ShowsTheBackingStoreAtTheWindowSystemsPlace)
{
    // Content 64 x 48 at (100, 200) from the bottom-left of a 1280 x 1024 screen.
    objc::StrongRef window = showWindow({{100, 200}, {64, 48}});
    objc::StrongRef view = objc::StrongRef::adopt(View::create({{0, 0}, {64, 48}}, quadrantViewClass()));
    Window::setContentView(window.get(), view.get());
    const unsigned long xid = backend().xWindow(Window::windowNumber(window.get()));
    cg::BackingStore expected(64, 48);
    // The index adds 2 for the bottom half and 1 for the right half: pixel (40, 30) gets index 3,
    // the bottom-right colour.
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            expected.row(y)[x] = kQuadrants[(y >= 24 ? 2 : 0) + (x >= 32 ? 1 : 0)];
    ASSERT_TRUE(pumpUntil([&] { return isViewable(xid) && readPixels(xid, 0, 0, 64, 48).pixels() == expected.pixels(); }))
        << "the window never showed the picture";

    int x = 0, y = 0;
    rootOrigin(xid, x, y);
    EXPECT_EQ(x, 100);
    // 1024 - 200 - 48 = 776: the content's bottom is 200 above the screen's bottom, so its top
    // edge is 248 above it.
    EXPECT_EQ(y, 1024 - 200 - 48) << "the top-left of the content, counted from the top";

    // Covered and uncovered again: redrawn from the backing store, without a display pass.
    trace().clear();
    // Override-redirect keeps any window manager from moving or decorating the cover, so it lands
    // exactly where asked.
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixel = 0;
    // The cover spans x 90..190 and y 764..844 from the top, enclosing the content's 100..164 by
    // 776..824, so the whole window is hidden.
    const ::Window cover = XCreateWindow(m_user, DefaultRootWindow(m_user), 90, 1024 - 260, 100, 80, 0, CopyFromParent,
                                         InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
    XMapRaised(m_user, cover);
    XSync(m_user, False);
    // Destroying the cover exposes the window again, and the pixels must come back to the expected
    // picture.
    XDestroyWindow(m_user, cover);
    XSync(m_user, False);
    EXPECT_TRUE(pumpUntil([&] { return readPixels(xid, 0, 0, 64, 48).pixels() == expected.pixels(); }));
    Window::close(window.get());
}

TEST_F(X11Window, AClickReachesTheViewUnderItInItsOwnCoordinates)
{
    installMainMenu(); // the strip above the content must not shift the click
    objc::StrongRef window = showWindow({{300, 300}, {120, 100}});
    objc::StrongRef view = objc::StrongRef::adopt(makeView("v", {{10, 20}, {40, 30}}));
    View::addSubview(Window::contentView(window.get()), view.get());
    const NSInteger number = Window::windowNumber(window.get());
    const unsigned long xid = backend().xWindow(number);
    ASSERT_TRUE(pumpUntil([&] { return isViewable(xid) && backend().stripHeight(number) > 0; }));
    int x = 0, y = 0;
    rootOrigin(xid, x, y);
    // 1024 - 300 - 100 = 624 is where the content's top must stay, and it lies stripHeight below
    // the X window's own top.
    EXPECT_EQ(y + backend().stripHeight(number), 1024 - 300 - 100) << "the content keeps its place; the strip is above";

    // (30, 60) from the content's top-left: the view spans 10..50 and, flipped, 50..80 from the top.
    trace().clear();
    // The strip's height is added back so the click lands on content point (30, 60) rather than
    // inside the strip.
    click(x + 30, y + backend().stripHeight(number) + 60);
    ASSERT_TRUE(pumpUntil([] { return mouseTrace().size() >= 2; }));
    // x = 30 - 10 = 20; the view's top is 50 from the content top, so y = 60 - 50 = 10, counted
    // from the view's top.
    EXPECT_EQ(mouseTrace(), (std::vector<std::string>{"v mouseDown: c1 (20,10)", "v mouseUp: c1 (20,10)"}));
    Window::close(window.get());
}

TEST_F(X11Window, CtrlQOnTheRealKeyboardReachesTheQuitKeyEquivalent)
{
    installMainMenu();
    objc::StrongRef window = showWindow({{200, 200}, {160, 120}});
    const unsigned long xid = backend().xWindow(Window::windowNumber(window.get()));
    // X delivers key events only to the focused window, so keys pressed before the backend has
    // focused it would go elsewhere.
    ASSERT_TRUE(pumpUntilFocused(xid)) << "the backend gives the key window the focus itself";
    trace().clear();
    // XKB key names: LCTL is the left Control key and AD01 is the first letter key of the top row,
    // Q on a QWERTY layout.
    key("LCTL", true);
    key("AD01", true);
    key("AD01", false);
    key("LCTL", false);
    ASSERT_TRUE(pumpUntil([] { return !trace().empty(); }));
    // The trace holds exactly one line: the command with the quit tag, and nothing else the keys
    // might have caused.
    EXPECT_EQ(trace(), std::vector<std::string>{"clicked " + std::to_string(kQuit)});
    Window::close(window.get());
}

TEST_F(X11Window, TheDeleteRequestClosesAndAForeignDestroyIsSurvived)
{
    objc::StrongRef window = showWindow({{200, 200}, {80, 60}});
    const NSInteger number = Window::windowNumber(window.get());
    const unsigned long xid = backend().xWindow(number);
    ASSERT_TRUE(pumpUntil([&] { return isViewable(xid); }));

    // Someone else destroys the X window (xdotool's windowclose): the window reports closed to
    // its delegate, and the object can still be used without an X error ending the program.
    objc::StrongRef delegate =
        objc::StrongRef::adopt(objc::send<id>(objc::alloc(refusingDelegateClass()), objc::selector("init")));
    Window::setDelegate(window.get(), delegate.get());
    trace().clear();
    // The destroy is sent on the test's own connection, not by the backend.
    XDestroyWindow(m_user, xid);
    ASSERT_TRUE(pumpUntil([&] { return !Window::isVisible(window.get()); })) << "the window never closed";
    // Once the X window is gone, the backend maps the window number to 0.
    EXPECT_EQ(backend().xWindow(number), 0u);
    // The refusing delegate was never asked windowShouldClose:, or that line would be in the
    // trace; only windowWillClose: arrived.
    EXPECT_EQ(trace(), std::vector<std::string>{"windowWillClose:"}) << "closed without asking";
    // Each of the following calls would otherwise address the destroyed X window; the object must
    // accept them after the close.
    Window::setDelegate(window.get(), nullptr);
    Window::setTitle(window.get(), "still here");
    Window::display(window.get());
    Window::orderFront(window.get());
    Window::orderOut(window.get());
    // Every answer of the server to those calls (errors included) is back and handled first.
    XSync(backend().display(), False);
    // Pumping until nothing is queued makes the backend consume the server's answers instead of
    // leaving them unread.
    ASSERT_TRUE(pumpUntil([&] { return XEventsQueued(backend().display(), QueuedAlready) == 0; }));
    EXPECT_FALSE(Window::isVisible(window.get()));

    // WM_DELETE_WINDOW, as a window manager sends it, is the close button.
    objc::StrongRef second = showWindow({{400, 200}, {80, 60}});
    const unsigned long xid2 = backend().xWindow(Window::windowNumber(second.get()));
    ASSERT_TRUE(pumpUntil([&] { return isViewable(xid2); }));
    requestClose(xid2);
    EXPECT_TRUE(pumpUntil([&] { return !Window::isVisible(second.get()); }));
    // The X window itself must also be unmapped, not only the toolkit's flag cleared.
    EXPECT_TRUE(pumpUntil([&] { return !isViewable(xid2); }));
    Window::close(window.get());
}

// --- Sizes other clients send

/// The size the X server has for a window.
bool xSizeIs(Display* display, unsigned long xid, int width, int height)
{
    // XGetWindowAttributes returns zero on failure, which makes the check false rather than
    // comparing zeroed fields.
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, xid, &attributes) && attributes.width == width &&
           attributes.height == height;
}

TEST_F(X11Window, AFixedWindowAndItsBackingStoreKeepTheirSizeWhateverOthersSend)
{
    objc::StrongRef window = showWindow({{200, 200}, {80, 60}}); // not resizable
    const unsigned long xid = backend().xWindow(Window::windowNumber(window.get()));
    ASSERT_TRUE(pumpUntil([&] { return isViewable(xid); }));
    // Taken before the size requests so it can be compared afterwards.
    const NSRect frame = Window::frame(window.get());

    // A client's own ConfigureNotify, then a real resize by another client.
    XEvent event{};
    event.xconfigure.type = ConfigureNotify;
    // Event and window are the same, so it reads as a structure notification about the window
    // itself, as the server would send one.
    event.xconfigure.event = event.xconfigure.window = xid;
    // 65535 is the largest value the 16-bit size fields of an X event can hold, far from the
    // window's 80 x 60.
    event.xconfigure.width = event.xconfigure.height = 65535;
    XSendEvent(m_user, xid, False, StructureNotifyMask, &event);
    // A real resize that a window not meant to be resized has to undo.
    XResizeWindow(m_user, xid, 32767, 32767);
    XSync(m_user, False);
    // The resize comes after the event sent before it: once the size is back, both were handled.
    ASSERT_TRUE(pumpUntil([&] { return xSizeIs(m_user, xid, 80, 60); })) << "the window kept another size";
    EXPECT_EQ(Window::frame(window.get()), frame);
    // The backing store stays 80 x 60 too: neither the sent event nor the real resize changed its
    // size.
    EXPECT_EQ(Window::backingStore(window.get()).width(), 80);
    EXPECT_EQ(Window::backingStore(window.get()).height(), 60);
    Window::close(window.get());
}

TEST_F(X11Window, AResizableWindowGrowsNoLargerThanTheScreen)
{
    objc::StrongRef window = objc::StrongRef::adopt(Window::create(
        {{200, 200}, {80, 60}}, WindowStyleMask::Titled | WindowStyleMask::Closable | WindowStyleMask::Resizable));
    // Not released on close, so Window::close leaves the object the StrongRef still holds.
    Window::setReleasedWhenClosed(window.get(), false);
    Window::makeKeyAndOrderFront(window.get());
    const unsigned long xid = backend().xWindow(Window::windowNumber(window.get()));
    ASSERT_TRUE(pumpUntil([&] { return isViewable(xid); }));
    XResizeWindow(m_user, xid, 32767, 32767);
    XSync(m_user, False);
    // Waiting first for any change from 80 shows the resize was handled before the final size is
    // checked.
    ASSERT_TRUE(pumpUntil([&] { return Window::backingStore(window.get()).width() != 80; }));
    // The 32767 request ends at the 1280 x 1024 screen size, both on the server and in the backing
    // store.
    EXPECT_TRUE(pumpUntil([&] { return xSizeIs(m_user, xid, 1280, 1024); }));
    EXPECT_EQ(Window::backingStore(window.get()).width(), 1280);
    EXPECT_EQ(Window::backingStore(window.get()).height(), 1024);
    Window::close(window.get());
}

// --- The display going away

/// A server of the test's own, which it ends under the backend.
class X11LostDisplay : public X11Test {
protected:
    // The fixture uses whatever server this returns, so these tests run on m_own and can stop it
    // without touching the shared one.
    XvfbServer& serverOfTest() override { return m_own; }

    /// The server ends; the test's own connection is closed first (it would end the test).
    void endServer()
    {
        // std::exchange nulls m_user before closing, so a second call skips the close and later
        // checks can see the server has ended.
        if (m_user)
            XCloseDisplay(std::exchange(m_user, nullptr));
        m_own.stop();
    }

    /// A delegate that writes down the messages it is sent of these.
    objc::StrongRef makeDelegate(bool answersLost)
    {
        // Each flavour gets its own class name; only the answering one has
        // applicationDisplayConnectionLost:, and both record applicationWillTerminate:.
        objc::Class cls = makeClass(answersLost ? "GuiLostDisplayDelegate" : "GuiTerminateDelegate", "NSObject",
                                    [answersLost](objc::Class c) {
                                        if (answersLost)
                                            objc::addMethod(c, "applicationDisplayConnectionLost:",
                                                            +[](id, SEL, id) { trace().push_back("lost"); });
                                        objc::addMethod(c, "applicationWillTerminate:",
                                                        +[](id, SEL, id) { trace().push_back("will terminate"); });
                                    });
        return objc::StrongRef::adopt(objc::send<id>(objc::alloc(cls), objc::selector("init")));
    }

    XvfbServer m_own;
};

TEST_F(X11LostDisplay, TheBackendStopsUsingXAndTellsTheDelegateOnce)
{
    objc::StrongRef delegate = makeDelegate(true);
    Application::setDelegate(delegate.get());
    objc::StrongRef window = showWindow({{100, 100}, {80, 60}});
    const NSInteger number = Window::windowNumber(window.get());
    ASSERT_TRUE(pumpUntil([&] { return isViewable(backend().xWindow(number)); }));
    trace().clear();
    endServer();
    // Pumped until the application has noticed the loss; the backend then reports it too and no
    // longer has an X window for the number.
    ASSERT_TRUE(pumpUntil([] { return Application::isDisplayConnectionLost(); }));
    EXPECT_TRUE(backend().isConnectionLost());
    EXPECT_EQ(backend().xWindow(number), 0u);

    // The windows go on without pixels: nothing they do reaches for the server.
    Window::setTitle(window.get(), "after");
    Window::display(window.get());
    Window::orderOut(window.get());
    Window::orderFront(window.get());
    objc::StrongRef second = showWindow({{300, 100}, {80, 60}});
    EXPECT_EQ(backend().xWindow(Window::windowNumber(second.get())), 0u);
    // Two more event passes show the delegate hears of the loss only once, not on every pass.
    backend().processEvents();
    backend().processEvents();
    EXPECT_EQ(trace(), std::vector<std::string>{"lost"});
    Window::close(second.get());
    Window::close(window.get());
    Application::setDelegate(nullptr);
}

TEST_F(X11LostDisplay, WithoutADelegateThatAnswersTheApplicationEndsWithStatusOne)
{
    objc::StrongRef delegate = makeDelegate(false);
    Application::setDelegate(delegate.get());
    objc::StrongRef window = showWindow({{100, 100}, {80, 60}});
    ASSERT_TRUE(pumpUntil([&] { return isViewable(backend().xWindow(Window::windowNumber(window.get()))); }));
    trace().clear();
    endServer();
    // Without applicationDisplayConnectionLost: the loss ends the application: the delegate hears
    // applicationWillTerminate: and the exit status is 1; the streamed size shows how many lines
    // arrived if this fails.
    ASSERT_TRUE(pumpUntil([] { return trace() == std::vector<std::string>{"will terminate"}; })) << trace().size();
    EXPECT_EQ(Application::exitStatus(), 1);
    Window::close(window.get());
    Application::setDelegate(nullptr);
}

TEST_F(X11LostDisplay, AnAlertUpWhenTheDisplayGoesCountsAsClosed)
{
    objc::StrongRef window = showWindow({{200, 300}, {420, 260}});
    ASSERT_TRUE(pumpUntil([&] { return isViewable(backend().xWindow(Window::windowNumber(window.get()))); }));
    platform::appkit::AlertDescription alert;
    alert.caption = "Quit while the keyboard is being updated?";
    alert.buttons = {{"Yes", 2}, {"No", 3}};
    alert.defaultTag = 2; // not what a closed alert answers
    using platform::appkit::x11::X11AlertBackend;
    // runModalAlert blocks in its own run, so every 10 ms a timer in the common modes, which keep
    // firing there, checks whether to end the display.
    cf::RunLoop::TimerId timer = cf::RunLoop::main().addTimer(
        std::chrono::milliseconds(10),
        [&] {
            const auto* shown = X11AlertBackend::showing();
            // m_user is null after endServer, so the server is stopped once, and only after the
            // alert window is viewable.
            if (m_user && shown && isViewable(shown->xWindow()))
                endServer();
        },
        cf::kCommonModes, std::chrono::milliseconds(10));
    // Ending the display answers the alert as closed: 3, the last button's tag, not the default 2.
    EXPECT_EQ(platform::appkit::runModalAlert(alert), 3);
    cf::RunLoop::main().invalidateTimer(timer);
    EXPECT_EQ(m_user, nullptr) << "the alert ended before the display did";
    // Later questions need no display: the default answers at once.
    testing::internal::CaptureStderr();
    // Now the default tag 2 comes back at once; whatever the call writes to stderr is captured and
    // discarded.
    EXPECT_EQ(platform::appkit::runModalAlert(alert), 2);
    testing::internal::GetCapturedStderr();
    Window::close(window.get());
}

// --- The menu strip

using X11MenuStrip = X11Test;

// A window manager takes the size a window has when it is mapped and answers each geometry
// request late: the main window must reach the server once, at its final size with its strip
// and fixed-size hints, and never change size once mapped.
TEST_F(X11MenuStrip, TheMainWindowIsMappedOnceAtItsFinalSize)
{
    // Selecting SubstructureNotify on the root before the window exists makes the server report
    // its CreateNotify, ConfigureNotify and MapNotify events to this connection.
    XSelectInput(m_user, DefaultRootWindow(m_user), SubstructureNotifyMask);
    XSync(m_user, False);
    installMainMenu();
    objc::StrongRef window = objc::StrongRef::adopt(
        Window::create({{0, 0}, {420, 260}}, WindowStyleMask::Titled | WindowStyleMask::Closable));
    Window::setReleasedWhenClosed(window.get(), false);
    Window::setFrameOrigin(window.get(), {200, 300}); // placed after creation, as the program does
    Window::makeKeyAndOrderFront(window.get());
    const NSInteger number = Window::windowNumber(window.get());
    const unsigned long xid = backend().xWindow(number);
    ASSERT_TRUE(pumpUntil([&] { return isViewable(xid) && backend().stripHeight(number) > 0; }));
    const int strip = backend().stripHeight(number);
    // The strip sits above the 260-high content in the same X window, so the window's height is
    // their sum.
    const int height = 260 + strip;

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(m_user, xid, &hints, &supplied));
    // Equal minimum and maximum heights are how the fixed size reaches a window manager.
    EXPECT_TRUE((hints.flags & PMinSize) && (hints.flags & PMaxSize));
    EXPECT_EQ(hints.min_height, height);
    EXPECT_EQ(hints.max_height, height);

    // What the server did to the window, in order.
    int configuresBeforeMap = 0, shownHeight = 0, maps = 0, lastHeight = 0;
    std::vector<int> heightsAfterMap;
    // Syncing first makes every event about the window arrive before the queue is drained.
    XSync(m_user, False);
    while (XPending(m_user) > 0) {
        XEvent event;
        XNextEvent(m_user, &event);
        // lastHeight follows the window's size through creation and each configure; the first map
        // copies it into shownHeight, and any later map only raises the count.
        if (event.type == CreateNotify && event.xcreatewindow.window == xid)
            lastHeight = event.xcreatewindow.height;
        else if (event.type == ConfigureNotify && event.xconfigure.window == xid) {
            lastHeight = event.xconfigure.height;
            // Configures after the first map are collected to prove no resize followed; those
            // before it are only counted.
            if (maps)
                heightsAfterMap.push_back(lastHeight);
            else
                ++configuresBeforeMap;
        } else if (event.type == MapNotify && event.xmap.window == xid && maps++ == 0)
            shownHeight = lastHeight;
    }
    EXPECT_EQ(maps, 1);
    EXPECT_EQ(shownHeight, height) << "mapped before its strip was on";
    EXPECT_LE(configuresBeforeMap, 1) << "each request before the map is answered late by a window manager";
    for (int h : heightsAfterMap)
        EXPECT_EQ(h, height) << "resized once mapped";
    Window::close(window.get());
}

TEST_F(X11MenuStrip, ItemsOfTheStripSendTheirCommands)
{
    installMainMenu();
    objc::StrongRef window = showWindow({{200, 300}, {420, 260}});
    const NSInteger number = Window::windowNumber(window.get());
    ASSERT_TRUE(pumpUntil([&] { return isViewable(backend().xWindow(number)) && backend().stripHeight(number) > 0; }));
    platform::appkit::x11::MenuStrip& strip = backend().menuStrip();
    struct Case {
        const char* menu;
        const char* item;
        NSInteger tag;
    };
    // Each case opens a menu by its title, picks an item by its text and expects the command with
    // that item's tag in the trace.
    const Case cases[] = {
        {"Help", "Visit the Knowledge Base", 40000},
        {"Help", "Contact Support", 40001},
        {"Vessa Updater", "About Vessa Updater", kAbout},
        {"Vessa Updater", "Quit Vessa Updater", kQuit},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.item);
        trace().clear();
        const auto title = strip.titleBounds(c.menu);
        ASSERT_TRUE(title);
        // Clicking the title's middle opens its drop-down; the item's bounds exist only once that
        // is shown, hence the wait.
        click(title->x + title->width / 2, title->y + title->height / 2);
        ASSERT_TRUE(pumpUntil([&] { return strip.itemBounds(c.item) && isViewable(strip.dropDownWindow()); }));
        const auto item = *strip.itemBounds(c.item);
        // Only the quit case gets the hover check and the screenshot, so the picture is taken
        // once.
        if (c.tag == kQuit) {
            // Pointing at the item lights it; this is the picture a person looks at.
            const auto itemPixels = [&] {
                return readPixels(DefaultRootWindow(m_user), item.x, item.y, item.width, item.height).pixels();
            };
            const auto unlit = itemPixels();
            // Moving the pointer onto the item, without a click, must change its pixels from the
            // ones read before.
            XTestFakeMotionEvent(m_user, DefaultScreen(m_user), item.x + 30, item.y + item.height / 2, 0);
            XSync(m_user, False);
            EXPECT_TRUE(pumpUntil([&] { return itemPixels() != unlit; })) << "the item never lit";
            int x = 0, y = 0;
            rootOrigin(backend().xWindow(number), x, y);
            screenshot(x - 10, y - 10, 440, 300, "gui-menu-strip");
        }
        click(item.x + 30, item.y + item.height / 2);
        ASSERT_TRUE(pumpUntil([] { return !trace().empty(); }));
        // The command arrives exactly once, and choosing it closes the menu.
        EXPECT_EQ(trace(), std::vector<std::string>{"clicked " + std::to_string(c.tag)});
        EXPECT_FALSE(strip.isOpen());
    }

    // A click outside closes the menu and sends nothing.
    const auto help = strip.titleBounds("Help");
    // A click near the title's corner opens the Help menu again.
    click(help->x + 5, help->y + 5);
    ASSERT_TRUE(pumpUntil([&] { return strip.isOpen(); }));
    trace().clear();
    // (1200, 1000) lies near the bottom-right of the 1280 x 1024 screen, away from the window and
    // the open menu.
    click(1200, 1000);
    EXPECT_TRUE(pumpUntil([&] { return !strip.isOpen(); }));
    EXPECT_TRUE(trace().empty());
    Window::close(window.get());
}

// --- Alerts

using X11Alert = X11Test;

TEST_F(X11Alert, AnsweredByMouseReturnAndEscape)
{
    objc::StrongRef window = showWindow({{200, 300}, {420, 260}});
    const unsigned long main = backend().xWindow(Window::windowNumber(window.get()));
    // Waiting for the first pixel's colour shows the window has been painted, not only mapped.
    ASSERT_TRUE(pumpUntil([&] { return isViewable(main) && readPixels(main, 0, 0, 1, 1).pixel(0, 0) == 0xFFECECECu; }));
    using platform::appkit::AlertDescription;
    using platform::appkit::x11::AlertWindow;
    using platform::appkit::x11::X11AlertBackend;
    AlertDescription alert;
    alert.caption = "Quit while the keyboard is being updated?";
    alert.message = "The keyboard may not work until its firmware has been written again. Stay to let the update "
                    "finish.";
    alert.buttons = {{"Yes", 2}, {"No", 3}, {"Cancel", 1}};
    alert.defaultTag = 3;
    alert.style = platform::appkit::AlertStyle::Warning;

    using Answer = std::function<void(X11Test&, const AlertWindow&)>;
    // Clicks the centre of the button at index in root coordinates: the alert window's origin plus
    // the button's place within it.
    auto clickButton = [](std::size_t index) -> Answer {
        return [index](X11Test& t, const AlertWindow& a) {
            int x = 0, y = 0;
            t.rootOrigin(a.xWindow(), x, y);
            const AlertWindow::tButton& b = a.buttons()[index];
            t.click(x + b.x + b.width / 2, y + b.y + b.height / 2);
        };
    };
    struct Case {
        const char* how;
        Answer answer;
        int expected;
    };
    // The answers are tags: the second button "No" gives 3, the first "Yes" gives 2, Return takes
    // defaultTag 3, and Escape takes the last button, "Cancel", 1.
    const Case cases[] = {
        {"click on the second button", clickButton(1), 3},
        {"click on the first button", clickButton(0), 2},
        {"Return: the default button", [](X11Test& t, const AlertWindow&) { t.key("RTRN", true); t.key("RTRN", false); }, 3},
        {"Escape: the last button", [](X11Test& t, const AlertWindow&) { t.key("ESC", true); t.key("ESC", false); }, 1},
    };
    bool shot = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        bool answered = false;
        // If the alert never shows its pixels within 5 s, the case fails and destroys the alert
        // window so the modal run ends instead of waiting forever.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // Runs inside the alert's modal run: the common modes go on.
        cf::RunLoop::TimerId timer = cf::RunLoop::main().addTimer(
            std::chrono::milliseconds(10),
            [&] {
                const AlertWindow* a = X11AlertBackend::showing();
                // answered keeps the timer from acting twice during one alert run.
                if (answered || !a)
                    return;
                if (std::chrono::steady_clock::now() > deadline) {
                    ADD_FAILURE() << "the alert never became viewable";
                    XDestroyWindow(m_user, a->xWindow()); // answers it as closed
                    XFlush(m_user);
                    answered = true;
                    return;
                }
                ::Window focus = 0;
                int revert = 0;
                XGetInputFocus(m_user, &focus, &revert);
                // Input is faked only once the alert is mapped and holds the focus, so keys reach
                // it.
                if (!isViewable(a->xWindow()) || focus != a->xWindow())
                    return;
                // It shows what it drew, pixel for pixel (alpha aside).
                const cg::BackingStore& drawn = a->pixels();
                const cg::BackingStore shown = readPixels(a->xWindow(), 0, 0, drawn.width(), drawn.height());
                // Any mismatch returns, and the next tick tries again.
                for (int y = 0; y < drawn.height(); ++y)
                    for (int x = 0; x < drawn.width(); ++x)
                        if ((drawn.pixel(x, y) | 0xFF000000u) != shown.pixel(x, y))
                            return;
                // The screenshot is taken only once, during the first case.
                if (!shot) {
                    int x = 0, y = 0;
                    rootOrigin(backend().xWindow(Window::windowNumber(window.get())), x, y);
                    screenshot(x - 10, y - 10, 440, 300, "gui-alert");
                    shot = true;
                }
                c.answer(*this, *a);
                answered = true;
            },
            cf::kCommonModes, std::chrono::milliseconds(10));
        EXPECT_EQ(platform::appkit::runModalAlert(alert), c.expected);
        cf::RunLoop::main().invalidateTimer(timer);
        // After the answer, no alert is left showing.
        EXPECT_EQ(X11AlertBackend::showing(), nullptr);
    }
    Window::close(window.get());
}

TEST_F(X11Alert, OtherWindowsGetNoInputWhileItIsUp)
{
    objc::StrongRef window = showWindow({{200, 300}, {420, 260}});
    objc::StrongRef view = objc::StrongRef::adopt(makeView("v", {{0, 0}, {420, 260}}));
    View::addSubview(Window::contentView(window.get()), view.get());
    const unsigned long xid = backend().xWindow(Window::windowNumber(window.get()));
    ASSERT_TRUE(pumpUntil([&] { return isViewable(xid); }));
    using platform::appkit::x11::AlertWindow;
    using platform::appkit::x11::X11AlertBackend;
    platform::appkit::AlertDescription alert;
    alert.caption = "Update finished";
    alert.buttons = {{"OK", 0}};
    // step counts timer passes: 0 clicks the main window, 1 to 9 only wait, 10 presses Return, and
    // 11 does nothing more.
    int step = 0;
    cf::RunLoop::TimerId timer = cf::RunLoop::main().addTimer(
        std::chrono::milliseconds(10),
        [&] {
            const AlertWindow* a = X11AlertBackend::showing();
            if (!a || !isViewable(a->xWindow()))
                return;
            int x = 0, y = 0;
            rootOrigin(xid, x, y);
            if (step == 0) {
                click(x + 5, y + 5); // the window under the alert's corner is not the alert
                XSync(m_user, False);
                step = 1;
            } else if (step < 10) {
                ++step; // a few passes for the click to arrive, if it were to
            } else if (step == 10) {
                key("RTRN", true);
                key("RTRN", false);
                step = 11;
            }
        },
        cf::kCommonModes, std::chrono::milliseconds(10));
    trace().clear();
    // Return answers the single OK button, tag 0.
    EXPECT_EQ(platform::appkit::runModalAlert(alert), 0);
    cf::RunLoop::main().invalidateTimer(timer);
    // The view covering the main window recorded no mouse event, so the click made while the alert
    // was up never reached it.
    EXPECT_EQ(mouseTrace(), std::vector<std::string>{});
    Window::close(window.get());
}

// The painter of a machine where no installed font has more than ASCII.
class AsciiOnlyPainter final : public platform::appkit::TextPainter {
public:
    void drawText(cg::BackingStore& store, int x, int y, const std::string& utf8, std::uint32_t colour,
                  bool bold) const override
    {
        m_inner.drawText(store, x, y, utf8, colour, bold);
    }
    int textWidth(const std::string& utf8, bool bold) const override { return m_inner.textWidth(utf8, bold); }
    int lineHeight() const override { return m_inner.lineHeight(); }
    bool canDraw(const std::string& utf8) const override
    {
        // Accepts a string only if every byte is below 0x80; an empty string passes.
        return std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    }

private:
    Qor::UIA::BackingStoreTextPainter m_inner;
};

TEST_F(X11Alert, TitlesNoFontCanDrawShowUntranslated)
{
    using platform::appkit::x11::AlertWindow;
    using platform::appkit::x11::X11AlertBackend;
    platform::appkit::AlertDescription alert;
    alert.caption = "Quit?";
    alert.buttons = {{"\xE3\x81\xAF\xE3\x81\x84", 2, "Yes"}, {"\xE3\x81\x84\xE3\x81\x84\xE3\x81\x88", 3, "No"},
                     {"\xCE\xA9", 1}}; // はい, いいえ, and an Ω with nothing to fall back on
    const struct {
        const char* painter;
        std::vector<std::string> shown;
    } cases[] = {
        // The fallback face fontconfig finds draws the Japanese titles.
        {"the program's", {"\xE3\x81\xAF\xE3\x81\x84", "\xE3\x81\x84\xE3\x81\x84\xE3\x81\x88", "\xCE\xA9"}},
        {"ASCII only", {"Yes", "No", "\xCE\xA9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.painter);
        // The second case installs the ASCII-only painter; the first runs with the painter already
        // in place.
        if (std::string(c.painter) == "ASCII only")
            setTextPainter(std::make_unique<AsciiOnlyPainter>());
        std::vector<std::string> shown;
        cf::RunLoop::TimerId timer = cf::RunLoop::main().addTimer(
            std::chrono::milliseconds(10),
            [&] {
                const AlertWindow* a = X11AlertBackend::showing();
                // Records the titles once, then destroys the alert window, which answers it as
                // closed.
                if (!a || !shown.empty())
                    return;
                for (const AlertWindow::tButton& b : a->buttons())
                    shown.push_back(b.button.title);
                XDestroyWindow(m_user, a->xWindow()); // answers it as closed
                XFlush(m_user);
            },
            cf::kCommonModes, std::chrono::milliseconds(10));
        // A closed alert answers with the last button's tag, 1.
        EXPECT_EQ(platform::appkit::runModalAlert(alert), 1);
        cf::RunLoop::main().invalidateTimer(timer);
        // With the ASCII-only painter the first two buttons fall back to their third field; the
        // third has none and keeps its own title.
        EXPECT_EQ(shown, c.shown);
    }
}

// --- Choosing the backend

using X11Choice = X11Test;

TEST_F(X11Choice, DisplaySetChoosesX11AndAFailedConnectionIsReported)
{
    // Clears the installed backend and the fixture's pointer, so the choice below starts from
    // none.
    setDisplayBackend(nullptr);
    m_backend = nullptr;
    X11Backend::registerBackend();
    // Given the private server's display name, the choice succeeds and installs the x11 backend.
    ASSERT_EQ(platform::appkit::chooseDisplayBackend(nullptr, server()->display().c_str()),
              kChoiceOk);
    EXPECT_STREQ(platform::appkit::displayBackend()->name(), "x11");
    setDisplayBackend(nullptr);
    {
        // DISPLAY holds the same name for this scope; connecting to it fails, and the choice
        // reports BackendFailed.
        ScopedEnv display("DISPLAY", std::string(":9876"));
        EXPECT_EQ(platform::appkit::chooseDisplayBackend(nullptr, ":9876"),
                  platform::appkit::DisplayChoiceError::BackendFailed);
    }
}

// No server here: the child of the death test would end the shared one on its way out.
TEST(DisplayStartup, WithoutADisplayOneLineOnStandardErrorAndStatusOne)
{
    // With both variables unset, requireDisplayBackend must exit with status 1 after writing
    // exactly the one anchored line on standard error.
    EXPECT_EXIT(
        {
            ScopedEnv display("DISPLAY", std::nullopt);
            ScopedEnv choice("QOR_DISPLAY", std::nullopt);
            platform::appkit::x11::requireDisplayBackend("vessa-updater");
        },
        ::testing::ExitedWithCode(1),
        "^vessa-updater: no display: DISPLAY is not set \\(set QOR_DISPLAY=headless to run without one\\)\n$");
}

} // namespace
} // namespace gui_test
