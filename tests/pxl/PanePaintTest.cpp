/*
 * Checks what Pane::paint writes into a BackgroundDrawingCanvas and which widgets it asks to
 * paint, through pixel reads, per-widget paint counts and recorded paint events; some results are
 * also saved as PNG. PanePaint's tick runs update and paints only a non-empty returned region, so
 * tests can check both the region and the pixels. The last three tests use the bare WidgetFixture
 * to check the layout-pass limit, forceAlign requests and the list of live panes.
 */
#include "PixelTestSupport.h"
#include "WidgetFixture.h"

#include "pxl/BackgroundDrawingCanvas.h"
#include "pxl/DesignWidget.h"

#include <algorithm>

namespace Qor::PXL {
namespace {

using Testing::changedOutside;
using Testing::pixelAt;
using Testing::pixelsOf;
using Testing::TestWidget;
using Testing::WidgetFixture;
using Testing::writePng;

constexpr std::uint32_t kGrey = 0xFF808080u;
constexpr std::uint32_t kRed = 0xFFE02020u;
constexpr std::uint32_t kBlue = 0xFF2040E0u;
constexpr std::uint32_t kGreen = 0xFF20A040u;

/// The fixture's 200 x 100 pane over a canvas of its size: a grey root with a red box A at
/// (10, 10) and a blue box B at (100, 40), both 40 x 30, and a green C inside B.
class PanePaint : public WidgetFixture {
protected:
    // The canvas gets the pane's size before the first tick, so that tick's full paint covers
    // every pixel.
    void SetUp() override
    {
        WidgetFixture::SetUp();
        canvas.onSize({200, 100});
        root->fill = kGrey;
        a = addChild(*root, "a", {40, 30});
        a->setPos({10, 10});
        a->fill = kRed;
        b = addChild(*root, "b", {40, 30});
        b->setPos({100, 40});
        b->fill = kBlue;
        c = addChild(*b, "c", {10, 10});
        c->setPos({5, 5});
        c->fill = kGreen;
        tick();
    }

    /// One tick as the window runs it: layout, then paint of what became invalid.
    GP::Region tick()
    {
        GP::Region invalid = update();
        // An empty region is skipped because pane.paint treats an empty region as the whole root.
        if (!invalid.isEmpty())
            pane.paint(canvas, invalid, ePaintAll);
        return invalid;
    }
    void resetCounts()
    {
        for (TestWidget* w : {root.get(), a.get(), b.get(), c.get()})
            w->paintCount = 0;
    }

    BackgroundDrawingCanvas canvas;
    std::shared_ptr<TestWidget> a, b, c;
};

TEST_F(PanePaint, FirstTickPaintsTheWholeTree)
{
    ASSERT_TRUE(writePng(canvas.getPicture(), "pane_first_tick.png", 2));
    const UIA::Picture& picture = canvas.getPicture();
    EXPECT_EQ(pixelAt(picture, 0, 0), kGrey);
    EXPECT_EQ(pixelAt(picture, 10, 10), kRed);
    EXPECT_EQ(pixelAt(picture, 49, 39), kRed);
    EXPECT_EQ(pixelAt(picture, 50, 40), kGrey) << "right and bottom edges are exclusive";
    EXPECT_EQ(pixelAt(picture, 100, 40), kBlue);
    EXPECT_EQ(pixelAt(picture, 105, 45), kGreen);
    EXPECT_TRUE(update().isEmpty()) << "the pane settles";
}

// a covers (10, 10) to (50, 40), so only that rectangle becomes invalid. root repaints once under
// it, b is untouched, and no pixel outside the rectangle changes.
TEST_F(PanePaint, AChangedLeafRepaintsOnlyItsRectangle)
{
    const std::vector<std::uint32_t> before = pixelsOf(canvas.getPicture());
    resetCounts();
    a->fill = kGreen;
    a->setInvalid();
    const GP::Region invalid = tick();
    EXPECT_EQ(invalid.extents(), (GP::Rect{10, 10, 50, 40}));
    EXPECT_TRUE(invalid.isSingle());
    EXPECT_EQ(a->paintCount, 1);
    EXPECT_EQ(root->paintCount, 1) << "the parent's background under the leaf";
    EXPECT_EQ(b->paintCount, 0) << "wholly outside the region";
    EXPECT_EQ(c->paintCount, 0);
    EXPECT_EQ(changedOutside(canvas.getPicture(), before, {10, 10, 50, 40}), 0);
    EXPECT_EQ(pixelAt(canvas.getPicture(), 30, 20), kGreen);

    resetCounts();
    EXPECT_TRUE(tick().isEmpty()) << "an idle tick paints nothing";
    EXPECT_EQ(root->paintCount, 0);
}

TEST_F(PanePaint, AMovedBoxLeavesTheParentsColourBehind)
{
    // Both the rectangle a left and the one it moved into are tested against the invalid region.
    // The old place then shows root's grey and the new one red.
    a->setPos({60, 10});
    const GP::Region invalid = tick();
    EXPECT_EQ(invalid.testRect({10, 10, 50, 40}), 0) << "the old place";
    EXPECT_EQ(invalid.testRect({60, 10, 100, 40}), 0) << "the new place";
    EXPECT_EQ(pixelAt(canvas.getPicture(), 15, 15), kGrey);
    EXPECT_EQ(pixelAt(canvas.getPicture(), 65, 15), kRed);
    ASSERT_TRUE(writePng(canvas.getPicture(), "pane_moved_box.png", 2));
}

TEST_F(PanePaint, TheRegionIsClearedToTransparentInsideTheRootOnly)
{
    // With root and a filling with 0, their pixels read 0, so the region was cleared before the
    // widgets painted. b keeps its own blue fill.
    root->fill = 0;
    a->fill = 0;
    root->setInvalid();
    tick();
    EXPECT_EQ(pixelAt(canvas.getPicture(), 0, 0), 0u);
    EXPECT_EQ(pixelAt(canvas.getPicture(), 20, 20), 0u);
    EXPECT_EQ(pixelAt(canvas.getPicture(), 100, 40), kBlue);

    // An empty region stands for the whole root.
    root->fill = kGrey;
    pane.paint(canvas, GP::Region(), ePaintAll);
    EXPECT_EQ(pixelAt(canvas.getPicture(), 0, 0), kGrey);
    EXPECT_EQ(pixelAt(canvas.getPicture(), 199, 99), kGrey);
}

TEST_F(PanePaint, PassesRunAroundTheChildrenInZOrder)
{
    for (TestWidget* w : {root.get(), a.get(), b.get(), c.get()})
        w->recordPaint = true;
    b->addFlags(Widget::ePaintAfterChildren); // "draw_foreground" keeps both passes here
    // The higher z-index makes a paint after b and c even though a was inserted first.
    // setStyleSheetChanged makes the next tick read the new value. Expected order: root, b's first
    // pass, its child c, b's second pass, then a.
    style->set(*a, "z-index", 5);
    a->setStyleSheetChanged();
    tick();
    // Drops the records the tick made, so only the explicit full paint is compared.
    events->clear();
    pane.paint(canvas, GP::Region(), ePaintAll);
    const std::vector<std::string> expected{"paint root 1", "paint b 1", "paint c 1", "paint b 2", "paint a 1"};
    EXPECT_EQ(*events, expected);
}

TEST_F(PanePaint, AWidgetWithAnEmptyClipIsNeitherPaintedNorItsChildren)
{
    b->setPos({300, 40}); // beyond the pane
    tick();
    resetCounts();
    pane.paint(canvas, GP::Region(), ePaintAll);
    // x = 300 lies beyond the 200-wide pane, so b's clip is empty and c's clip inside b is empty
    // too. Neither is painted, while a still is.
    EXPECT_TRUE(b->getClipRect().isEmpty());
    EXPECT_TRUE(c->getClipRect().isEmpty());
    EXPECT_EQ(b->paintCount, 0);
    EXPECT_EQ(c->paintCount, 0);
    EXPECT_EQ(a->paintCount, 1);
}

TEST_F(PanePaint, ModesPaintRootOverlaysOrBoth)
{
    // The overlay is not in root's tree, so it is attached to the pane and aligned by hand to the
    // overlay area for a clip of (0, 0, 20, 20). Each row paints the same 30 x 30 corner in one
    // mode. The last row, ePaintAll, leaves the overlay's blue over root at (5, 5).
    auto overlay = make("overlay");
    overlay->fill = kBlue;
    overlay->setSize({20, 20});
    pane.addOverlayWidget(overlay);
    overlay->setPane(&pane);
    GP::Region scratch;
    overlay->align(pane, pane.getOverlayArea(), scratch);
    ASSERT_EQ(overlay->getClipRect(), (GP::Rect{0, 0, 20, 20}));

    struct Row {
        ePaintMode mode;
        int rootPaints;
        int overlayPaints;
    };
    for (const Row& row : {Row{ePaintRoot, 1, 0}, Row{ePaintOverlays, 0, 1}, Row{ePaintAll, 1, 1}}) {
        resetCounts();
        overlay->paintCount = 0;
        pane.paint(canvas, GP::Region(GP::Rect{0, 0, 30, 30}), row.mode);
        EXPECT_EQ(root->paintCount, row.rootPaints) << row.mode;
        EXPECT_EQ(overlay->paintCount, row.overlayPaints) << row.mode;
    }
    EXPECT_EQ(pixelAt(canvas.getPicture(), 5, 5), kBlue) << "the overlay over the root";
}

// grower resizes itself in each of its first `changes` aligns, each resize asks for another pass,
// and one more pass finds nothing to do. So 2 changes give 3 passes, while 5 or 20 changes are cut
// off at 5 passes. After the cut the next update aligns nothing, though the hook would still grow
// it.
TEST_F(WidgetFixture, LayoutPassesStopAtFive)
{
    struct Row {
        int changes; ///< how many of its aligns resize the widget
        int passes;
    };
    for (const Row& row : {Row{0, 1}, Row{2, 3}, Row{4, 5}, Row{5, 5}, Row{20, 5}}) {
        auto grower = addChild(*root, "grower");
        grower->setNoAlign(true);
        update();
        int left = row.changes;
        grower->onAlignHook = [&left](TestWidget& w) {
            if (left-- > 0)
                w.setSize({w.getSize().x + 1, 10});
        };
        grower->alignCount = 0;
        // Moving grower starts the layout whose passes the row counts.
        grower->setPos({1, 1});
        update();
        EXPECT_EQ(grower->alignCount, row.passes) << row.changes;
        grower->alignCount = 0;
        update();
        EXPECT_EQ(grower->alignCount, 0) << "the pane settles: " << row.changes;
        // Each row starts again from a root with no children.
        root->clearChildren();
        update();
    }
}

// forceAlign aligns nothing at once. It only sets the layout and repaint requests, and the next
// update invalidates the whole 200 x 100 root.
TEST_F(WidgetFixture, ForceAlignWithoutARequestStillAsksForAFullLayout)
{
    auto child = addChild(*root, "child");
    update();
    child->alignCount = 0;
    pane.forceAlign();
    EXPECT_EQ(child->alignCount, 0);
    EXPECT_EQ(pane.getRequests(), std::uint32_t(Pane::eRequestLayout | Pane::eRequestRepaint));
    const GP::Region invalid = update();
    EXPECT_EQ(invalid.extents(), (GP::Rect{0, 0, 200, 100})) << "the whole root again";
}

// The pointer to the destroyed pane is only compared, never dereferenced.
TEST_F(WidgetFixture, APaneListsItselfWhileItLives)
{
    const auto& panes = DesignWidget::getActivePanes();
    EXPECT_NE(std::find(panes.begin(), panes.end(), &pane), panes.end());
    const Pane* gone = nullptr;
    {
        Pane other;
        gone = &other;
        EXPECT_NE(std::find(panes.begin(), panes.end(), gone), panes.end());
    }
    EXPECT_EQ(std::find(panes.begin(), panes.end(), gone), panes.end());
}

} // namespace
} // namespace Qor::PXL
