/*
 * Drives a widget tree inside a real window on the fixture's X server, then checks what the screen
 * shows and which mouse events reach the widgets. The fixture installs a style lookup that answers
 * nothing, starts the display manager and a timer manager, and tears them down in reverse order.
 * TestWidget paints a solid rectangle and appends each mouse event to a list the fixture shares
 * with every widget it adds. The single test builds a root with two children, waits until the
 * screen matches the canvas, repaints one child, clicks it, and finally closes the window,
 * counting its destruction through TreeWindow's destructor.
 */
#include "X11Fixture.h"

#include "pxl/Canvas.h"
#include "pxl/PaintContext.h"
#include "pxl/StyleLookup.h"
#include "pxl/WidgetTemplate.h"
#include "pxl/Window.h"
#include "uia/resources/Picture.h"
#include "uia/DisplayManager.h"
#include "uia/EventTimerManager.h"

#include <algorithm>

namespace gui_test {
namespace {

using Qor::PXL::StyleLookup;

/// No style sheets: every property keeps its default.
class NoStyle : public StyleLookup {
public:
    [[nodiscard]] const Qor::PXL::StyleValue* find(const Qor::PXL::Widget&, const qor::symbol&) const override
    {
        // Returning null for every widget and property makes each lookup fall back to the
        // property's default.
        return nullptr;
    }
    void rebuildDrawingCache(Qor::PXL::Widget&) override {}
};

/// A filled box that records its mouse ids.
class TestWidget : public Qor::PXL::WidgetTemplate<TestWidget> {
public:
    [[nodiscard]] const qor::symbol& getClass() const override
    {
        // Built on the first call; every TestWidget returns this same symbol.
        static const qor::symbol s_class(std::string("Test"));
        return s_class;
    }
    void onPaint(Qor::PXL::PaintContext& context) override
    {
        // Covers the widget's whole area, from its local origin to its size, with the colour held
        // in fill.
        context.drawFillRect({0, 0, getSize().x, getSize().y}, fill, 0);
    }
    void onMouse(std::uint32_t id, Qor::UIA::MouseEventData* data) override
    {
        // Each event becomes one line "name id x,y", for example "red 100002 10,15"; input must
        // already point at a vector, which add sets for every widget it makes.
        input->push_back(name + " " + std::to_string(id) + " " + std::to_string(data->pos.x) + "," +
                         std::to_string(data->pos.y));
    }

    std::string name;
    std::uint32_t fill = 0;
    std::shared_ptr<std::vector<std::string>> input;
};

constexpr std::uint32_t kGrey = 0xFF808080u;
constexpr std::uint32_t kRed = 0xFFE02020u;
constexpr std::uint32_t kBlue = 0xFF2040E0u;

// Counts TreeWindow destructions; SetUp resets it so each test starts from zero.
int g_windowsFreed = 0;

class TreeWindow final : public Qor::PXL::Window<Qor::UIA::StandaloneWindow> {
public:
    ~TreeWindow() override { ++g_windowsFreed; }
};

/// A widget window on the private X server, ticking from the master timer in real time.
class X11WidgetWindow : public X11Test {
protected:
    void SetUp() override
    {
        X11Test::SetUp();
        // The lookup installed before is kept so TearDown can put it back.
        previous = StyleLookup::install(style);
        Qor::UIA::DisplayManager::init();
        // The timer manager is built after the display manager is initialised and reset before
        // deInit, so its lifetime nests inside the display manager's.
        timers.emplace();
        g_windowsFreed = 0;
    }
    void TearDown() override
    {
        timers.reset();
        Qor::UIA::DisplayManager::deInit();
        StyleLookup::install(previous);
        X11Test::TearDown();
    }

    // Every widget made here shares the fixture's input list. With a null parent the widget is
    // only created, with no position or size, as for the root; otherwise it is inserted under its
    // name and then sized and placed.
    std::shared_ptr<TestWidget> add(Qor::PXL::Widget* parent, const std::string& name, std::uint32_t fill,
                                    Qor::GP::Point pos, Qor::GP::Point size)
    {
        auto w = std::make_shared<TestWidget>();
        w->name = name;
        w->fill = fill;
        w->input = input;
        if (parent) {
            parent->insertChildWidget(w, name);
            w->setSize(size);
            w->setPos(pos);
        }
        return w;
    }
    /// The window's pixels equal the canvas's, as the screen shows them.
    bool screenShowsCanvas(TreeWindow& window, unsigned long xid)
    {
        const Qor::UIA::Picture& canvas = window.getCanvas().getPicture();
        const cg::BackingStore seen = readPixels(xid, 0, 0, canvas.getWidth(), canvas.getHeight());
        // Canvas pixels are ORed with an opaque alpha before comparing; the first mismatch ends
        // the check, and a zero-sized canvas counts as shown.
        for (int y = 0; y < canvas.getHeight(); ++y)
            for (int x = 0; x < canvas.getWidth(); ++x)
                if (seen.pixel(x, y) != (0xFF000000u | canvas.getData()[y * canvas.getWidth() + x]))
                    return false;
        return true;
    }

    std::shared_ptr<NoStyle> style = std::make_shared<NoStyle>();
    std::shared_ptr<StyleLookup> previous;
    std::optional<Qor::UIA::EventTimerManager> timers;
    std::shared_ptr<std::vector<std::string>> input = std::make_shared<std::vector<std::string>>();
};

TEST_F(X11WidgetWindow, ATickPaintsTheTreeAClickReachesItsWidgetAndTheWindowCloses)
{
    auto* window = new TreeWindow();
    // With auto-delete on, the window frees itself once closed; the test never deletes it, and
    // g_windowsFreed observes that.
    window->setAutoDelete(true);
    auto root = add(nullptr, "root", kGrey, {}, {});
    window->setRoot(root, "root");
    auto red = add(root.get(), "red", kRed, {10, 10}, {60, 40});
    add(root.get(), "blue", kBlue, {120, 50}, {60, 40});

    Qor::UIA::WindowBase::CreateData data;
    data.flags = 0x1 | 0x4;
    data.style = Qor::UIA::kWindowStyle::FixedSize | Qor::UIA::kWindowStyle::Closable;
    data.rect = {0, 0, 200, 100};
    data.setTitle("Widgets");
    ASSERT_TRUE(window->create(data));
    window->show(true);
    // The OS handle is read as an object to get its window number, which the backend maps to the X
    // window id used by the pixel and input helpers.
    const NSInteger number = Window::windowNumber(static_cast<id>(window->getOSHandle()));
    const unsigned long xid = backend().xWindow(number);
    // Being mapped is not enough, because the window can show other pixels until a tick has
    // painted the canvas onto it.
    ASSERT_TRUE(pumpUntil([&] { return isViewable(xid) && screenShowsCanvas(*window, xid); }))
        << "the window never showed the canvas";
    int x = 0, y = 0;
    rootOrigin(xid, x, y);
    screenshot(x, y, 200, 100, "x11_widget_window");

    // A change shows after the next tick.
    red->fill = kBlue;
    red->setInvalid();
    ASSERT_TRUE(pumpUntil([&] {
        // (30, 30) lies inside the red widget, which spans 10..70 by 10..50, so that pixel turning
        // blue shows the repaint reached the screen.
        return readPixels(xid, 30, 30, 1, 1).pixel(0, 0) == kBlue && screenShowsCanvas(*window, xid);
    }));

    // The red widget sits at (10, 10), so a click 20 right and 25 down from the window origin
    // arrives at its local (10, 15), the point every expected line carries.
    click(x + 20, y + 25);
    const std::vector<std::string> clicked{"red 100002 10,15", "red 100008 10,15", "red 100014 10,15"};
    const auto buttons = [&] {
        std::vector<std::string> out;
        // Only red lines whose id starts with "1000" count, which filters out any other mouse
        // lines recorded.
        for (const std::string& e : *input)
            if (e.rfind("red 1000", 0) == 0)
                out.push_back(e);
        return out;
    };
    // The wait stops once three lines exist, and the exact comparison then also catches extra or
    // reordered ones.
    EXPECT_TRUE(pumpUntil([&] { return buttons().size() >= 3; }));
    EXPECT_EQ(buttons(), clicked);

    requestClose(xid);
    EXPECT_TRUE(pumpUntil([&] { return g_windowsFreed == 1; })) << "closed and freed";
    // Once the window is gone, nothing may remain subscribed to the timer manager.
    EXPECT_FALSE(timers->hasSubscriptions());
}

} // namespace
} // namespace gui_test
