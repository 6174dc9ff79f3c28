// One 40 ms tick of the updater-sized pane (627 x 335, about 40 widgets): widget timers, layout
// and invalidation, and the paint of the invalid region into the offscreen canvas. Three cases,
// side by side: nothing invalid, one 64 x 64 widget changed, everything invalid.

#include "pxl/BackgroundDrawingCanvas.h"
#include "pxl/PaintContext.h"
#include "pxl/Pane.h"
#include "pxl/WidgetTemplate.h"
#include "uia/resources/Font.h"
#include "uia/resources/Picture.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

using namespace Qor;
using PXL::Widget;

const UIA::Font& benchFont()
{
    // One font built on first use and shared by every widget's text.
    static const UIA::Font s_font(UIA::Font::CreateData{"", 1, 12, 0, nullptr});
    return s_font;
}

/// A 12 x 12 nine-patch with 4-pixel margins, as the skin's panels use.
const UIA::Picture& panelPicture()
{
    // The lambda runs once. Pixels in rows or columns 4 to 7 get the light colour and the rest get
    // the dark one; for example, (0,0) is dark and (5,0) and (5,5) are light. The margins of 4 set
    // below match the dark corner squares.
    static const std::unique_ptr<UIA::Picture> s_picture = [] {
        auto picture = std::make_unique<UIA::Picture>();
        UIA::Picture& p = *picture;
        p.setSize(12, 12);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                p.setPixelUC(x, y, (x >= 4 && x < 8) || (y >= 4 && y < 8) ? 0xFFE0E0E8u : 0xFF606070u);
        p.setHorzResizable(true);
        p.setVertResizable(true);
        p.setFixedLeft(4);
        p.setFixedRight(4);
        p.setFixedTop(4);
        p.setFixedBottom(4);
        return picture;
    }();
    return *s_picture;
}

/// A panel: a fill, optionally a nine-patch picture and a text.
class BenchWidget : public PXL::WidgetTemplate<BenchWidget> {
public:
    [[nodiscard]] const qor::symbol& getClass() const override
    {
        static const qor::symbol s_class(std::string("Bench"));
        return s_class;
    }
    void onPaint(PXL::PaintContext& context) override
    {
        // The widget paints in its own coordinates from (0,0) to its size. The fill goes first,
        // then the nine-patch over the whole area, then the text, so each later layer covers the
        // earlier ones.
        const GP::Rect all{0, 0, getSize().x, getSize().y};
        context.drawFillRect(all, fill, 0);
        if (picture)
            context.drawPictureImpl(all, &panelPicture(), 0, PXL::eCombineBlendUsingAlpha);
        if (!text.empty())
            context.drawText(text, all, benchFont(), 0xFF101010u, PXL::eAlignLeft, PXL::eTextHorizontal);
    }

    std::uint32_t fill = 0xFFFFFFFFu;
    bool picture = false;
    std::string text;
};

class PaneTick {
public:
    PaneTick()
    {
        // The canvas and the pane both get the pane's size before any widget is added.
        canvas.onSize({627, 335});
        pane.setSize({627, 335});
        auto root = std::make_shared<BenchWidget>();
        root->fill = 0xFFF4F4F4u;
        pane.setRoot(root, "root");

        auto header = add(*root, {0, 0}, {627, 60}, 0xFF30343Cu);
        for (int i = 0; i < 3; ++i)
            add(*header, {20 + i * 200, 20}, {180, 20}, 0xFF30343Cu)->text = std::string("Vessa keyboard ").append(std::to_string(i));
        auto body = add(*root, {0, 60}, {627, 235}, 0xFFFAFAFAu);
        auto list = add(*body, {0, 0}, {200, 235}, 0xFFEEEEF2u);
        for (int i = 0; i < 10; ++i)
            add(*list, {10, 5 + i * 23}, {180, 20}, 0xFFFFFFFFu)->text = std::string("Step ").append(std::to_string(i + 1));
        auto grid = add(*body, {210, 0}, {417, 235}, 0xFFFAFAFAu);
        for (int i = 0; i < 15; ++i)
            add(*grid, {10 + (i % 5) * 70, 10 + (i / 5) * 70}, {64, 64}, 0xFFD0D8E0u)->picture = true;
        wheel = add(*grid, {360, 80}, {64, 64}, 0xFFC0C8D0u);
        wheel->picture = true;
        auto footer = add(*root, {0, 295}, {627, 40}, 0xFFE8E8ECu);
        for (int i = 0; i < 3; ++i) {
            auto button = add(*footer, {327 + i * 100, 6}, {90, 28}, 0xFFFFFFFFu);
            button->picture = true;
            button->text = i == 2 ? "Update" : "Cancel";
        }
        // One tick at the end of construction does whatever work the construction left, before any
        // benchmark loop starts.
        tick();
    }

    std::shared_ptr<BenchWidget> add(Widget& parent, GP::Point pos, GP::Point size, std::uint32_t fill)
    {
        auto w = std::make_shared<BenchWidget>();
        w->fill = fill;
        // Each name is "w" plus the incremented count, giving w2, w3 and so on, so no two siblings
        // share a name. The child is inserted before it is sized and placed.
        parent.insertChildWidget(w, std::string("w").append(std::to_string(++count)));
        w->setSize(size);
        w->setPos(pos);
        return w;
    }
    /// What the window binding does on each tick.
    void tick()
    {
        pane.executeTimers();
        // update gathers the region to repaint into invalid. Painting happens only when that
        // region isn't empty, which is all the idle case avoids. Clearing afterwards lets the next
        // tick start from an empty region.
        pane.update(invalid);
        if (!invalid.isEmpty())
            pane.paint(canvas, invalid, PXL::ePaintAll);
        invalid.clear();
    }

    PXL::BackgroundDrawingCanvas canvas;
    PXL::Pane pane;
    GP::Region invalid;
    std::shared_ptr<BenchWidget> wheel;
    // Starts at 1 for the root. The constructor makes 37 calls to add, so count ends at 38, which
    // the idle case reports as widgets.
    int count = 1;
};

void BM_PaneTickIdle(benchmark::State& state)
{
    PaneTick scene;
    for (auto _ : state)
        scene.tick();
    state.counters["widgets"] = scene.count;
}
BENCHMARK(BM_PaneTickIdle);

void BM_PaneTickOneSmallWidget(benchmark::State& state)
{
    PaneTick scene;
    for (auto _ : state) {
        // Invalidating only the 64 x 64 wheel each tick keeps the repainted region small.
        scene.wheel->setInvalid();
        scene.tick();
    }
    state.counters["pixels"] = 64 * 64;
}
BENCHMARK(BM_PaneTickOneSmallWidget);

void BM_PaneTickFullRepaint(benchmark::State& state)
{
    PaneTick scene;
    for (auto _ : state) {
        // Invalidating the root makes each tick repaint the whole 627 x 335 pane.
        scene.pane.getRoot()->setInvalid();
        scene.tick();
    }
    state.counters["pixels"] = 627 * 335;
}
BENCHMARK(BM_PaneTickFullRepaint);

} // namespace
