/*
 * Unit tests of the pixel widget layer, run mostly through WidgetFixture: addChild builds
 * TestWidget children under a root, the fixture's style object holds per-widget style values, and
 * update() runs the pending layout and paint work and returns the repainted region. Each test sets
 * some state, calls update() where the widget leaves work for the layout pass, and then checks
 * sizes, positions, flags, pane requests or invalid regions. Parameterised suites cover size
 * clamping and child stacking. The last two tests use a bare TestWidget for the drag-and-drop
 * event target and source.
 */
#include "WidgetFixture.h"

#include "uia/resources/Picture.h"

namespace Qor::PXL {
namespace {

using Testing::FakeStyle;
using Testing::TestWidget;
using Testing::WidgetFixture;

TEST(Widget, StartsDetachedWithItsInitialFlags)
{
    TestWidget w;
    EXPECT_EQ(w.getFlags(), 0x8303Du);
    EXPECT_EQ(w.getHoverKey(), -1);
    EXPECT_EQ(w.getPane(), nullptr);
    EXPECT_EQ(w.getParent(), nullptr);
    EXPECT_TRUE(w.getSize() == GP::Point{});
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(w.isNoAlign());
}

TEST(WidgetAlignment, Keywords)
{
    EXPECT_EQ(getHorizontalAlignment("left"), eAlignLeft);
    EXPECT_EQ(getHorizontalAlignment("right"), eAlignRight);
    EXPECT_EQ(getHorizontalAlignment("center"), eAlignCenter);
    EXPECT_EQ(getHorizontalAlignment("middle"), eAlignLeft);
    EXPECT_EQ(getVerticalAlignment("top"), eAlignTop);
    EXPECT_EQ(getVerticalAlignment("bottom"), eAlignBottom);
    EXPECT_EQ(getVerticalAlignment("center"), eAlignCenter);
    // Unknown keywords centre vertically and add no horizontal bit to a right alignment.
    EXPECT_EQ(getVerticalAlignment("middle") | eAlignRight, std::uint32_t(eAlignRight));
}

TEST(AttributesMap, ReportsOnlyChanges)
{
    AttributesMap map;
    const qor::symbol step(std::string("step"));
    // setAttribute returns true only when the stored value changes: the first set and a different
    // value report true, while setting "S1" again reports false.
    EXPECT_TRUE(map.setAttribute(step, "S1"));
    EXPECT_FALSE(map.setAttribute(step, "S1"));
    EXPECT_TRUE(map.setAttribute(step, "S10"));
    EXPECT_EQ(*map.getAttribute(step), "S10");
}

struct SizeCase {
    GP::Point minimum;
    GP::Point maximum;
    GP::Point requested;
    GP::Point expected;
};

// Joins the fixture with a SizeCase parameter, so each case starts from a fresh root.
class WidgetSize : public WidgetFixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(WidgetSize, KeepsWithinItsBounds)
{
    const SizeCase& c = GetParam();
    // The child starts at size {0, 0}. The style bounds take effect only after onStyleSheetChanged
    // re-reads them, so the setSize below is clamped by the new limits.
    auto w = addChild(*root, "w", {0, 0});
    style->set(*w, "min-width", c.minimum.x);
    style->set(*w, "min-height", c.minimum.y);
    style->set(*w, "max-width", c.maximum.x);
    style->set(*w, "max-height", c.maximum.y);
    w->onStyleSheetChanged();
    w->setSize(c.requested);
    EXPECT_EQ(w->getSize().x, c.expected.x);
    EXPECT_EQ(w->getSize().y, c.expected.y);
}

// A maximum of 0 means no upper bound. Where the minimum exceeds the maximum, the maximum wins: a
// minimum of {60, 60}, a maximum of {50, 40} and a request of {10, 10} give {50, 40}.
INSTANTIATE_TEST_SUITE_P(Cases, WidgetSize,
                         ::testing::Values(SizeCase{{20, 5}, {0, 0}, {10, 1}, {20, 5}},      // below the minimum
                                           SizeCase{{0, 0}, {50, 40}, {80, 90}, {50, 40}},   // above a maximum
                                           SizeCase{{0, 0}, {0, 0}, {900, 700}, {900, 700}}, // 0 is unbounded
                                           SizeCase{{60, 60}, {50, 40}, {10, 10}, {50, 40}}, // minimum above maximum
                                           SizeCase{{5, 5}, {50, 50}, {30, 20}, {30, 20}}));

TEST_F(WidgetFixture, StyleDefaultMakesAnEighteenSquareOfTheClass)
{
    auto w = addChild(*root, "w", {60, 40});
    // styleDefault sets the style class, replaces the {60, 40} size with 18 by 18 and marks the
    // style changed for the next layout.
    w->styleDefault("X");
    EXPECT_EQ(w->getSize().x, 18);
    EXPECT_EQ(w->getSize().y, 18);
    EXPECT_EQ(w->getStyle().string(), "X");
    EXPECT_TRUE(w->hasFlags(Widget::eStyleChanged));
}

TEST_F(WidgetFixture, TheSameAttributeTwiceMarksTheStyleOnce)
{
    auto w = addChild(*root, "w");
    // update() clears eStyleChanged, so the check starts from a settled widget.
    update();
    ASSERT_FALSE(w->hasFlags(Widget::eStyleChanged));
    const qor::symbol step(std::string("step"));
    w->setAttribute(step, "S1");
    EXPECT_TRUE(w->hasFlags(Widget::eStyleChanged));
    update();
    // The same value again leaves eStyleChanged clear and sends the pane no request, which matches
    // the change reporting of AttributesMap.
    w->setAttribute(step, "S1");
    EXPECT_FALSE(w->hasFlags(Widget::eStyleChanged));
    EXPECT_EQ(pane.getRequests(), 0u);
}

TEST_F(WidgetFixture, ADisableUnderADisabledParentIsKept)
{
    auto parent = addChild(*root, "parent", {50, 50});
    auto child = addChild(*parent, "child");
    parent->setEnabled(false);
    update();
    ASSERT_FALSE(child->isEnabled());
    // The child's own switch is turned off while the parent is disabled. Enabling the parent
    // afterwards must not clear it; only re-enabling the child does.
    child->setEnabled(false);
    parent->setEnabled(true);
    update();
    EXPECT_FALSE(child->isEnabled()) << "the child's own switch is off";
    child->setEnabled(true);
    update();
    EXPECT_TRUE(child->isEnabled());
}

// One stacking case: the alignment passed to arrangeChilds, the spacing, the box's own margin,
// each child's outer margin, the expected child positions and the expected cross size.
struct ArrangeCase {
    const char* what;
    eWidgetAlignment alignment;
    int spacing;
    Margin inner;
    Margin outer;
    std::vector<GP::Point> positions;
    /// The stretched cross size of the children (width for columns, height for rows).
    int crossSize;
};

// Lets gtest print a case by its description instead of the raw bytes of the struct.
void PrintTo(const ArrangeCase& c, std::ostream* os)
{
    *os << c.what;
}

class WidgetArrange : public WidgetFixture, public ::testing::WithParamInterface<ArrangeCase> {};

TEST_P(WidgetArrange, StacksTheChildrenInTheFlow)
{
    const ArrangeCase& c = GetParam();
    auto box = addChild(*root, "box", {100, 60});
    box->setMargin(c.inner);
    std::vector<std::shared_ptr<TestWidget>> stacked;
    // Two 10 by 8 children get the same outer margin from the style, and only these two are
    // checked for stacking.
    for (int i = 0; i < 2; ++i) {
        auto child = addChild(*box, std::string("c").append(std::to_string(i)), {10, 8});
        style->set(*child, "outer-margin-left", c.outer.left);
        style->set(*child, "outer-margin-top", c.outer.top);
        style->set(*child, "outer-margin-right", c.outer.right);
        style->set(*child, "outer-margin-bottom", c.outer.bottom);
        stacked.push_back(child);
    }
    // An inactive child and a no-align child are added to check that arrangeChilds skips both: the
    // inactive one stays at the origin and the fixed one keeps {33, 44}.
    auto inactive = addChild(*box, "inactive");
    inactive->setActive(false);
    auto fixed = addChild(*box, "fixed");
    fixed->setNoAlign(true);
    fixed->setPos({33, 44});
    // update applies the style margins before the stacking runs.
    update();

    box->arrangeChilds(c.alignment, c.spacing);
    for (std::size_t i = 0; i < stacked.size(); ++i) {
        EXPECT_EQ(stacked[i]->getPos().x, c.positions[i].x) << i;
        EXPECT_EQ(stacked[i]->getPos().y, c.positions[i].y) << i;
        // The cross size is the width for the column alignments eAlignBottom and eAlignTop, and
        // the height otherwise. eAlignCenter therefore reads the untouched height 8.
        const int cross = c.alignment == eAlignBottom || c.alignment == eAlignTop ? stacked[i]->getSize().x
                                                                                  : stacked[i]->getSize().y;
        EXPECT_EQ(cross, c.crossSize) << i;
    }
    EXPECT_TRUE(inactive->getPos() == GP::Point{});
    EXPECT_TRUE((fixed->getPos() == GP::Point{33, 44}));
}

// Worked "right with margins": the first child sits at its outer margin {1, 2}. The second sits at
// x = 1 + 10 wide + 3 outer right + 3 spacing + 1 outer left = 18. The cross size is 60 - 5 - 7
// inner - 2 - 4 outer = 42. "left" starts from the right edge: 100 - 10 = 90, then 90 - 2 - 10 =
// 78.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidgetArrange,
    ::testing::Values(
        ArrangeCase{"left, from the right edge", eAlignLeft, 2, {}, {}, {{90, 0}, {78, 0}}, 60},
        ArrangeCase{"right, from the left edge", eAlignRight, 2, {}, {}, {{0, 0}, {12, 0}}, 60},
        ArrangeCase{"right with margins", eAlignRight, 3, {4, 5, 6, 7}, {1, 2, 3, 4}, {{1, 2}, {18, 2}}, 42},
        ArrangeCase{"bottom, a column from the top", eAlignBottom, 2, {}, {}, {{0, 0}, {0, 10}}, 100},
        ArrangeCase{"bottom with margins", eAlignBottom, 1, {4, 5, 6, 7}, {1, 2, 3, 4}, {{1, 2}, {1, 17}}, 86},
        ArrangeCase{"top, a column from the bottom", eAlignTop, 2, {}, {}, {{0, 52}, {0, 42}}, 100},
        ArrangeCase{"left with margins", eAlignLeft, 2, {4, 5, 6, 7}, {1, 2, 3, 4}, {{81, 2}, {65, 2}}, 42},
        ArrangeCase{"center does nothing", eAlignCenter, 2, {}, {}, {{0, 0}, {0, 0}}, 8}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(WidgetFixture, AMoveRequestsLayoutAndItsOldPlaceJoinsTheNextRepaint)
{
    // The box is at {10, 10} and w at {5, 5} inside it, so w covers {15, 15, 35, 35} in root
    // coordinates.
    auto box = addChild(*root, "box", {100, 60});
    box->setPos({10, 10});
    auto w = addChild(*box, "w", {20, 20});
    w->setPos({5, 5});
    update();
    ASSERT_EQ(pane.getRequests(), 0u);

    // The move only records work. It asks the pane for a repaint and a layout and adds the old
    // rectangle to the parent's invalid region in the parent's coordinates; no paint runs yet.
    w->setPos({50, 30});
    EXPECT_EQ(pane.getRequests(), Pane::eRequestRepaint | Pane::eRequestLayout);
    EXPECT_EQ(box->getInvalidRegion().testRect({5, 5, 25, 25}), 0) << "old place, parent coordinates";
    EXPECT_EQ(w->paintCount + box->paintCount + root->paintCount, 0) << "nothing is drawn at change time";

    // The next update repaints the old place and the new one. The new one is the box offset {10,
    // 10} plus {50, 30}, with size 20, giving {60, 40, 80, 60}.
    const GP::Region invalid = update();
    EXPECT_EQ(invalid.testRect({15, 15, 35, 35}), 0) << "the old rectangle";
    EXPECT_EQ(invalid.testRect({60, 40, 80, 60}), 0) << "the new rectangle";
    EXPECT_EQ(invalid.testRect({0, 0, 10, 10}), 1) << "nothing else";
    EXPECT_EQ(update().isEmpty(), true) << "an idle tick repaints nothing";
}

TEST_F(WidgetFixture, ARepaintRequestIsNoLayoutRequest)
{
    auto w = addChild(*root, "w", {20, 20});
    w->setPos({30, 40});
    update();
    // Invalidating only aspect 0x4 asks for a repaint alone. The layout pass therefore does not
    // align w again, and the repainted region is the single rectangle of w: {30, 40} plus size 20.
    w->setInvalid(0x4);
    EXPECT_EQ(pane.getRequests(), std::uint32_t(Pane::eRequestRepaint));
    EXPECT_EQ(w->getInvalidAspects(), 0x4u);
    const int aligned = w->alignCount;
    const GP::Region invalid = update();
    EXPECT_EQ(w->alignCount, aligned);
    EXPECT_TRUE(invalid.isSingle());
    EXPECT_TRUE((invalid.extents() == GP::Rect{30, 40, 50, 60}));
}

TEST_F(WidgetFixture, ANoAlignResizeRepaintsTheOldRectangle)
{
    auto w = addChild(*root, "w", {40, 40});
    // A no-align widget is sized directly. Shrinking it from 40 to 20 must still invalidate the
    // old 40 by 40 rectangle at {10, 10}, and the next update repaints it.
    w->setNoAlign(true);
    w->setPos({10, 10});
    update();
    w->setSize({20, 20});
    EXPECT_EQ(root->getInvalidRegion().testRect({10, 10, 50, 50}), 0);
    EXPECT_EQ(update().testRect({10, 10, 50, 50}), 0);
}

TEST_F(WidgetFixture, ZIndexOrdersPaintingAndEqualIndicesKeepInsertionOrder)
{
    auto a = addChild(*root, "a");
    auto b = addChild(*root, "b");
    auto c = addChild(*root, "c");
    // Only a gets a z-index. After update the paint order sorts by it, so a (5) goes last while b
    // and c, both at the default, keep their insertion order.
    style->set(*a, "z-index", 5);
    update();
    const auto& byZ = root->getChildsByZ();
    ASSERT_EQ(byZ.size(), 3u);
    EXPECT_EQ(byZ[0], b);
    EXPECT_EQ(byZ[1], c);
    EXPECT_EQ(byZ[2], a);
    EXPECT_EQ(a->getZIndex(), 5);
}

TEST_F(WidgetFixture, MarginsAreReadWholeThenBySide)
{
    auto w = addChild(*root, "w");
    // The whole margin 4 is read first and the side value then overrides it, so left becomes 1 and
    // the other sides stay 4. The outer margin sets only its bottom, the last field.
    style->set(*w, "margin", 4);
    style->set(*w, "margin-left", 1);
    style->set(*w, "outer-margin-bottom", 7);
    update();
    EXPECT_TRUE((w->getMargin() == Margin{1, 4, 4, 4}));
    EXPECT_TRUE((w->getOuterMargin() == Margin{0, 0, 0, 7}));
    EXPECT_GE(style->rebuilds, 1) << "the drawing cache is rebuilt with the style";
}

TEST_F(WidgetFixture, WidthAndHeightFixTheBounds)
{
    auto w = addChild(*root, "w", {50, 50});
    // width 30 sets both the minimum and the maximum width, which clamps the 50 wide widget to 30.
    // min-height 70 raises the height from 50.
    style->set(*w, "width", 30);
    style->set(*w, "min-height", 70);
    update();
    EXPECT_EQ(w->getMinSize().x, 30);
    EXPECT_EQ(w->getMaxSize().x, 30);
    EXPECT_EQ(w->getSize().x, 30);
    EXPECT_EQ(w->getSize().y, 70);
}

TEST_F(WidgetFixture, AFixedSizePictureFixesTheSize)
{
    // A 12 by 30 picture with 3 animation frames has frames 30 / 3 = 10 high. Without
    // picture-includes-margin the margin of 2 is added on both sides, 10 + 2 + 2 = 14; with it the
    // height is 10. The width stays 50 because the picture is horizontally resizable.
    auto picture = std::make_shared<UIA::Picture>();
    ASSERT_TRUE(picture->setSize(12, 30));
    picture->setNumAnimations(3);
    picture->setHorzResizable(true);
    for (const bool includesMargin : {false, true}) {
        auto w = addChild(*root, includesMargin ? "in" : "out", {50, 50});
        style->set(*w, "picture", LazyPicture(std::shared_ptr<const UIA::Picture>(picture)));
        style->set(*w, "margin", 2);
        style->set(*w, "picture-includes-margin", includesMargin);
        update();
        EXPECT_EQ(w->getSize().y, includesMargin ? 10 : 14) << "a frame is 10 high";
        EXPECT_EQ(w->getSize().x, 50) << "resizable across";
    }
}

TEST_F(WidgetFixture, AStylePositionKeepsItsPlaceUnderAStackingParent)
{
    auto box = addChild(*root, "box", {100, 60});
    auto placed = addChild(*box, "placed");
    auto flowing = addChild(*box, "flowing");
    // A style y makes the widget no-align, so arrangeChilds leaves it at {0, 25}, while the
    // flowing sibling is stacked at {0, 0}.
    style->set(*placed, "y", 25);
    update();
    EXPECT_TRUE(placed->isNoAlign());
    box->arrangeChilds(eAlignRight, 0);
    EXPECT_TRUE((placed->getPos() == GP::Point{0, 25}));
    EXPECT_TRUE((flowing->getPos() == GP::Point{0, 0}));
}

TEST_F(WidgetFixture, DrawForegroundMovesPaintingAfterTheChildren)
{
    auto w = addChild(*root, "w");
    // draw_foreground moves the widget's painting from before its children to after them. Clearing
    // it takes effect only after setStyleSheetChanged, so the next update re-reads the style.
    style->set(*w, "draw_foreground", true);
    update();
    EXPECT_FALSE(w->hasFlags(Widget::ePaintBeforeChildren));
    EXPECT_TRUE(w->hasFlags(Widget::ePaintAfterChildren));
    style->set(*w, "draw_foreground", false);
    w->setStyleSheetChanged();
    update();
    EXPECT_TRUE(w->hasFlags(Widget::ePaintBeforeChildren));
    EXPECT_FALSE(w->hasFlags(Widget::ePaintAfterChildren));
}

TEST_F(WidgetFixture, OutsideAPaneEveryLookupGivesTheDefault)
{
    // Without a pane, getStyleProperty returns the given default 7 and sets found to false, even
    // though the style holds a width for this widget.
    TestWidget detached;
    style->set(detached, "width", 30);
    bool found = true;
    EXPECT_EQ(detached.getStyleProperty<int>(qor::symbol(std::string("width")), 7, &found), 7);
    EXPECT_FALSE(found);
}

TEST_F(WidgetFixture, ATimerSetBeforeThePaneIsRegisteredByTheLayout)
{
    // make builds the widget without inserting it, so setTimer keeps 3 ticks pending. Once the
    // widget is inserted, the next layout registers them with the pane and clears the pending
    // count. setTimer(0) then sets the pane's entry back to 0.
    auto w = make("w");
    w->setTimer(3);
    EXPECT_EQ(w->getPendingTimerTicks(), 3);
    root->insertChildWidget(w, "w");
    update();
    EXPECT_EQ(pane.getTimerEntry(*w), 3);
    EXPECT_EQ(w->getPendingTimerTicks(), 0);
    w->setTimer(0);
    EXPECT_EQ(pane.getTimerEntry(*w), 0);
}

TEST_F(WidgetFixture, TheLayoutStopsAfterFivePasses)
{
    auto restless = addChild(*root, "restless");
    update();
    restless->alignCount = 0;
    // The hook widens the widget by one on every align, so its size never settles. The layout
    // aligns it five times and drops the sixth request.
    restless->onAlignHook = [](TestWidget& w) { w.setSize({w.getSize().x + 1, 10}); };
    restless->setSize({11, 10});
    update();
    EXPECT_EQ(restless->alignCount, 5);
    EXPECT_EQ(pane.getRequests(), 0u) << "the sixth request is dropped";
}

TEST_F(WidgetFixture, OpaqueRegions)
{
    auto w = addChild(*root, "w", {40, 20});
    w->setPos({10, 10});
    // w at {10, 10}, 40 by 20, with margin 2 has the inner rectangle {12, 12, 48, 28}: 10 + 2 for
    // the near edges, 10 + 40 - 2 and 10 + 20 - 2 for the far ones.
    style->set(*w, "margin", 2);
    update();
    GP::Region region;
    EXPECT_FALSE(w->getOpaqueRegion(region));
    // Without eOpaqueContent, getOpaqueRegion reports false; with it, the region is the inner
    // rectangle. After the next layout the root reports its children's opaque parts, here the same
    // rectangle.
    w->addFlags(Widget::eOpaqueContent);
    ASSERT_TRUE(w->getOpaqueRegion(region));
    EXPECT_TRUE((region.extents() == GP::Rect{12, 12, 48, 28}));
    w->setAlign();
    update();
    ASSERT_TRUE(root->getOpaqueRegion(region)) << "the children's opaque parts";
    EXPECT_TRUE((region.extents() == GP::Rect{12, 12, 48, 28}));
}

TEST_F(WidgetFixture, TemplateHooksRunWhenSet)
{
    int aligned = 0;
    // The hook receives the aligned widget, and setAlign on the root alone makes it run once in
    // update.
    root->setChildAlignedHook([&](Widget& w) {
        EXPECT_EQ(&w, root.get());
        ++aligned;
    });
    root->setAlign();
    update();
    EXPECT_EQ(aligned, 1);
}

} // namespace
} // namespace Qor::PXL

namespace Qor::PXL {
namespace {

TEST(DragDropEventTarget, ADropNeedsAHandlerThatAcceptedTheRequest)
{
    // A widget with no handler refuses the drag events.
    Testing::TestWidget w;
    EXPECT_FALSE(w.sendEvent(1300, nullptr)) << "no handler: no drop";
    EXPECT_FALSE(w.sendEvent(1303, nullptr));

    int received = 0;
    int ended = 0;
    auto handler = std::make_shared<DragDropEventTarget::Handler>();
    handler->request = [](UIA::DragDropRequestEventData*) { return true; };
    handler->receive = [&](UIA::EventData*) { return ++received > 0; };
    handler->end = [&] { ++ended; };
    // Once the handler accepts the request, the later ids reach it. receive and end each run once,
    // and after 1303 the handler is dropped, so a second 1303 and the unknown 4242 return false.
    w.addRequestHandler(handler);
    EXPECT_TRUE(w.sendEvent(1300, nullptr));
    EXPECT_TRUE(w.sendEvent(1301, nullptr));
    EXPECT_TRUE(w.sendEvent(1303, nullptr));
    EXPECT_FALSE(w.sendEvent(1303, nullptr)) << "the handler was forgotten";
    EXPECT_EQ(received, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(w.sendEvent(4242, nullptr));
}

TEST(DragDropSource, NoWidgetStartsADrag)
{
    Testing::TestWidget w;
    // canDragStart is false by default, and none of the listed mouse ids makes the source react.
    // Setting m_canDragStart replaces the default answer.
    EXPECT_FALSE(w.canDragStart({1, 1}));
    for (std::uint32_t id : {100002u, 100008u, 100026u, 1005u, 100001u})
        EXPECT_EQ(w.handleDragDropSourceMouse(id, nullptr, nullptr), 0) << id;
    w.m_canDragStart = [](const GP::Point&) { return true; };
    EXPECT_TRUE(w.canDragStart({1, 1}));
}

} // namespace
} // namespace Qor::PXL
