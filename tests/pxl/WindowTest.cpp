/*
 * Integration tests that put a pixel widget tree into a window on the headless AppKit display,
 * driven by the manual clock. The fixture installs a fake style, starts the display manager and a
 * timer manager, builds a grey root with red and blue boxes, then creates and shows the window and
 * keeps its window number for querying the display. tick() runs the main run loop so the master
 * timer fires and then pumps. The tests compare the canvas, the presented frame, paint counts and
 * the shared input log.
 */
#include "PixelTestSupport.h"
#include "WidgetFixture.h"
#include "platform/appkit/AppKitFixture.h"
#include "uia/UiaFixture.h"

#include "platform/appkit/Window.h"
#include "pxl/Canvas.h"
#include "pxl/Window.h"
#include "uia/DisplayManager.h"
#include "uia/EventIds.h"
#include "uia/EventTimerManager.h"

namespace Qor::PXL {
namespace {

using namespace std::chrono_literals;
using Testing::FakeStyle;
using Testing::TestWidget;
using AppKitWindow = platform::appkit::Window;

constexpr std::uint32_t kGrey = 0xFF808080u;
constexpr std::uint32_t kRed = 0xFFE02020u;
constexpr std::uint32_t kBlue = 0xFF2040E0u;

// Counts TreeWindow destructions, so a test can see that an auto-delete window freed itself, and
// TearDown knows not to destroy it again.
int g_windowsFreed = 0;

class TreeWindow final : public Window<UIA::StandaloneWindow> {
public:
    ~TreeWindow() override { ++g_windowsFreed; }
};

/// A 200 x 100 widget window on the headless display, ticking from the master timer on the
/// manual clock: a grey root with a red box at (10, 10) and a blue one at (100, 40).
class WidgetWindow : public appkit_test::AppKitTest {
protected:
    void SetUp() override
    {
        AppKitTest::SetUp();
        // The style lookup is installed before any widget exists, and the timer manager exists
        // before the window is created and shown, since the window takes its tick from it.
        previous = StyleLookup::install(style);
        platform::appkit::Application::sharedApplication();
        UIA::DisplayManager::init();
        g_windowsFreed = 0;
        timers.emplace();

        window = new TreeWindow();
        window->setAutoDelete(true);
        root = make("root", kGrey);
        window->setRoot(root, "root");
        red = make("red", kRed);
        root->insertChildWidget(red, "red");
        red->setSize({40, 30});
        red->setPos({10, 10});
        blue = make("blue", kBlue);
        root->insertChildWidget(blue, "blue");
        blue->setSize({40, 30});
        blue->setPos({100, 40});

        UIA::WindowBase::CreateData data;
        data.flags = 0x1 | 0x4;
        data.style = UIA::kWindowStyle::FixedSize | UIA::kWindowStyle::Closable;
        data.rect = {0, 0, 200, 100};
        data.setTitle("Widgets");
        ASSERT_TRUE(window->create(data));
        window->show(true);
        pump();
        number = AppKitWindow::windowNumber(static_cast<platform::objc::id>(window->getOSHandle()));
    }
    void TearDown() override
    {
        // A window that freed itself on close must not be destroyed again; only a live window is
        // destroyed here.
        if (g_windowsFreed == 0)
            window->destroy();
        pump();
        // Undoes SetUp in reverse order: timers, display manager, then the previous style lookup.
        timers.reset();
        UIA::DisplayManager::deInit();
        StyleLookup::install(previous);
        AppKitTest::TearDown();
    }

    std::shared_ptr<TestWidget> make(const std::string& name, std::uint32_t fill)
    {
        auto w = std::make_shared<TestWidget>();
        w->name = name;
        w->fill = fill;
        // Every widget shares one input log, so events from all of them appear in one vector in
        // arrival order.
        w->input = input;
        return w;
    }
    /// One master tick, then the display pass.
    void tick()
    {
        // Runs 40 ms of the manual clock in the default mode, so the master timer fires, before
        // the pump.
        platform::cf::RunLoop::main().runInMode(platform::cf::RunLoopMode::Default, 40ms);
        pump();
    }
    const platform::appkit::HeadlessBackend::tWindow& shown() { return *display().window(number); }
    /// Whether the screen shows the canvas, pixel for pixel.
    bool screenShowsCanvas()
    {
        const UIA::Picture& canvas = window->getCanvas().getPicture();
        const platform::cg::BackingStore& frame = shown().frame;
        // A size mismatch fails at once. Otherwise each frame pixel must equal the canvas pixel
        // with its top byte forced to 0xFF.
        if (frame.width() != canvas.getWidth() || frame.height() != canvas.getHeight())
            return false;
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                if (frame.pixel(x, y) != (0xFF000000u | Testing::pixelAt(canvas, x, y)))
                    return false;
        return true;
    }

    std::shared_ptr<FakeStyle> style = std::make_shared<FakeStyle>();
    std::shared_ptr<StyleLookup> previous;
    uia_test::FakeApplication app;
    std::optional<UIA::EventTimerManager> timers;
    std::shared_ptr<std::vector<std::string>> input = std::make_shared<std::vector<std::string>>();
    TreeWindow* window = nullptr;
    std::shared_ptr<TestWidget> root, red, blue;
    appkit_test::NSInteger number = 0;
};

TEST_F(WidgetWindow, CreationSubscribesToTheTickAndPaintsTheWholeTree)
{
    EXPECT_NE(window->getTimer(), nullptr);
    EXPECT_EQ(window->Pane::getSize(), (GP::Point{200, 100}));
    EXPECT_EQ(root->getSize(), (GP::Point{200, 100}));
    const UIA::Picture& canvas = window->getCanvas().getPicture();
    EXPECT_EQ(Testing::pixelAt(canvas, 0, 0), kGrey);
    EXPECT_EQ(Testing::pixelAt(canvas, 20, 20), kRed);
    EXPECT_EQ(Testing::pixelAt(canvas, 120, 50), kBlue);
    tick();
    EXPECT_TRUE(screenShowsCanvas()) << "the draw request copies the canvas";
    EXPECT_TRUE(appkit_test::writePng(shown().frame, "widget_window_headless.png"));
}

TEST_F(WidgetWindow, ATickPaintsOnlyWhatWasInvalid)
{
    // The first tick presents the initial paint. The second finds nothing invalid and must neither
    // present nor repaint.
    tick();
    const std::size_t presents = shown().presents;
    const int rootPaints = root->paintCount;
    tick();
    EXPECT_EQ(shown().presents, presents) << "an idle tick invalidates nothing";
    EXPECT_EQ(root->paintCount, rootPaints);

    const std::vector<std::uint32_t> before = Testing::pixelsOf(window->getCanvas().getPicture());
    const int bluePaints = blue->paintCount;
    red->fill = kBlue;
    // Invalidating only red repaints just its rectangle {10, 10, 50, 40}, leaves blue unpainted
    // and presents that rectangle.
    red->setInvalid();
    tick();
    EXPECT_EQ(Testing::changedOutside(window->getCanvas().getPicture(), before, {10, 10, 50, 40}), 0);
    EXPECT_EQ(Testing::pixelAt(window->getCanvas().getPicture(), 20, 20), kBlue);
    EXPECT_EQ(blue->paintCount, bluePaints) << "outside the region";
    EXPECT_GT(shown().presents, presents);
    // The display's dirty rectangle is the red box, bottom-left origin.
    EXPECT_EQ(shown().lastDirty, (appkit_test::NSRect{{10, 100 - 40}, {40, 30}}));
    EXPECT_TRUE(screenShowsCanvas());
}

TEST_F(WidgetWindow, NothingIsPaintedBetweenTicks)
{
    tick();
    const int paints = red->paintCount;
    red->fill = kBlue;
    red->setInvalid();
    // A pump alone runs no master tick, so red is not repainted and the canvas still shows red
    // until tick().
    pump();
    EXPECT_EQ(red->paintCount, paints);
    EXPECT_EQ(Testing::pixelAt(window->getCanvas().getPicture(), 20, 20), kRed);
    tick();
    EXPECT_EQ(red->paintCount, paints + 1);
}

TEST_F(WidgetWindow, ResizeReachesThePaneAndTheCanvas)
{
    tick();
    // The content resize reaches the pane, the root and the canvas during the pump; the new area
    // is painted only by the next tick.
    display().resizeContent(number, {300, 150});
    pump();
    EXPECT_EQ(window->Pane::getSize(), (GP::Point{300, 150}));
    EXPECT_EQ(root->getSize(), (GP::Point{300, 150}));
    EXPECT_EQ(window->getCanvas().getPicture().getWidth(), 300);
    tick();
    EXPECT_EQ(Testing::pixelAt(window->getCanvas().getPicture(), 299, 149), kGrey) << "the new area is painted";
    EXPECT_TRUE(screenShowsCanvas());
}

TEST_F(WidgetWindow, AClickReachesTheWidgetAndClosingStopsTheTick)
{
    tick();
    // The click at {20, 20} lands in red, which sits at {10, 10}, so the recorded positions are
    // local, {10, 10}. Only entries starting with "red 1000" are kept, so other input in the log
    // does not affect the check.
    display().click(number, {20, 20});
    pump();
    const std::vector<std::string> expected{"red 100002 10,10", "red 100008 10,10", "red 100014 10,10"};
    std::vector<std::string> presses;
    for (const std::string& e : *input)
        if (e.rfind("red 1000", 0) == 0)
            presses.push_back(e);
    EXPECT_EQ(presses, expected);

    // Closing an auto-delete window frees it and ends its timer subscription; the last tick checks
    // that no tick reaches the freed object.
    display().requestClose(number);
    pump();
    EXPECT_EQ(g_windowsFreed, 1) << "an auto-delete window frees itself when closed";
    EXPECT_FALSE(timers->hasSubscriptions()) << "the tick stopped with the window";
    tick(); // no tick reaches the freed window
}

TEST_F(WidgetWindow, AWindowThatOutlivesItsOSWindowStopsTicking)
{
    // With auto-delete off, destroy drops the OS window but keeps the object, which must leave the
    // tick: invalidating the root then paints nothing. The test deletes the object itself.
    window->setAutoDelete(false);
    window->destroy();
    pump();
    EXPECT_EQ(window->getTimer(), nullptr);
    EXPECT_FALSE(timers->hasSubscriptions());
    const int paints = root->paintCount;
    root->setInvalid();
    tick();
    EXPECT_EQ(root->paintCount, paints);
    delete window;
}

TEST_F(WidgetWindow, LosingKeyAndActivationClearFocusHoverAndPressed)
{
    red->addFlags(Widget::eFocusable | Widget::eCanHover);
    tick();
    UIA::MouseButtonEventData press;
    press.pos = {20, 20};
    press.button = 1;
    press.state = 1;
    // Because red was made focusable, a press on it makes it both the focus and the pressed
    // widget.
    window->sendEvent(UIA::kEventMouseButton, &press);
    ASSERT_EQ(window->getFocusWidget(), red.get());
    ASSERT_EQ(window->getPressedWidget(), red.get());
    tick();
    // Resigning key clears the focus and invalidates red's look. Deactivation then clears the
    // hover and pressed widgets.
    window->sendEvent(UIA::kEventWindowResignedKey, nullptr);
    EXPECT_EQ(window->getFocusWidget(), nullptr);
    EXPECT_NE(red->getInvalidAspects(), 0u) << "its focus look goes";
    window->sendEvent(UIA::kEventWindowDeactivate, nullptr);
    EXPECT_EQ(window->getHoverWidget(), nullptr);
    EXPECT_EQ(window->getPressedWidget(), nullptr);
}

TEST_F(WidgetWindow, TheClipboardGoesThroughTheWindow)
{
    EXPECT_EQ(window->getTextFromClipboard(), "");
    window->copyToClipboard("Vessa 61");
    EXPECT_EQ(window->getTextFromClipboard(), "Vessa 61");
}

} // namespace
} // namespace Qor::PXL
