/*
 * Tests Bar, a container that stacks its children in a row or a column chosen by its alignment.
 * WidgetFixture supplies a root widget and a style value store. makeBar adds children with a size,
 * an outer margin, and active and no-align flags, and positions and sizes read the children back
 * after layout. The cases cover stacking with spacing and a flexible child, automatic breadth from
 * the widest counted child, and spacing kept after the style drops it. They also cover orientation
 * and class. The StyleFixture tests cover the contradiction messages between sheet sizes and
 * computed sizes, and attribute selectors on isHorizontal.
 */
#include "pxl/Bar.h"

#include "StyleFixture.h"
#include "WidgetFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qor::PXL::Testing {
namespace {

// Gives the tests write access to the outer margin that layout reads.
class MarginWidget : public TestWidget {
public:
    void setOuter(const Margin& m) { m_outerMargin = m; }
};

struct ChildRow {
    // By default a child has no margin, is active and is aligned.
    ChildRow(GP::Point s, Margin o = {}, bool a = true, bool n = false) : size(s), outer(o), active(a), noAlign(n) {}
    GP::Point size;
    Margin outer;
    bool active = true;
    bool noAlign = false;
};

class BarTest : public WidgetFixture {
protected:
    // Children are named c0, c1 and so on, in insertion order.
    std::shared_ptr<Bar> makeBar(eWidgetAlignment alignment, GP::Point size, const std::vector<ChildRow>& rows)
    {
        auto bar = std::make_shared<Bar>();
        root->insertChildWidget(bar, "bar");
        bar->style(alignment, "bar");
        bar->setSize(size);
        int i = 0;
        for (const ChildRow& row : rows) {
            auto child = std::make_shared<MarginWidget>();
            bar->insertChildWidget(child, std::string("c").append(std::to_string(i++)));
            child->setSize(row.size);
            child->setOuter(row.outer);
            child->setActive(row.active);
            child->setNoAlign(row.noAlign);
        }
        return bar;
    }
    static std::vector<GP::Point> positions(const Bar& bar)
    {
        std::vector<GP::Point> out;
        for (const auto& c : bar.getChildren())
            out.push_back(c->getPos());
        return out;
    }
    static std::vector<GP::Point> sizes(const Bar& bar)
    {
        std::vector<GP::Point> out;
        for (const auto& c : bar.getChildren())
            out.push_back(c->getSize());
        return out;
    }
};

TEST_F(BarTest, StacksItsChildrenByAlignmentSpacingAndFlexibleChild)
{
    struct Case {
        const char* name;
        eWidgetAlignment alignment;
        int spacing;
        int flexible;
        std::vector<ChildRow> children;
        std::vector<GP::Point> pos;
        std::vector<GP::Point> size;
    };
    // Right alignment packs the children from x 0, left from the right edge: 100 - 10 = 90, then
    // 90 - 2 - 20 = 68. Top packs from the bottom: 40 - 5 = 35, then 35 - 7 = 28. Outer margin {1,
    // 2, 3, 4} offsets the child and shrinks its breadth, 40 - 2 - 4 = 34. The next child then
    // starts at 1 + 10 + 3 = 14. A flexible child takes what is left: 100 - 30 - 2 - 1 - 13 = 54.
    // The children after it are packed to the far end. An inactive child keeps its own size and
    // position.
    const std::vector<Case> cases = {
        {"row", eAlignRight, 0, -1, {{{10, 5}}, {{20, 5}}}, {{0, 0}, {10, 0}}, {{10, 40}, {20, 40}}},
        {"row, spacing 3", eAlignRight, 3, -1, {{{10, 5}}, {{20, 5}}}, {{0, 0}, {13, 0}}, {{10, 40}, {20, 40}}},
        {"row from the right", eAlignLeft, 2, -1, {{{10, 5}}, {{20, 5}}}, {{90, 0}, {68, 0}}, {{10, 40}, {20, 40}}},
        {"column", eAlignBottom, 1, -1, {{{10, 5}}, {{10, 7}}}, {{0, 0}, {0, 6}}, {{100, 5}, {100, 7}}},
        {"column from the bottom", eAlignTop, 0, -1, {{{10, 5}}, {{10, 7}}}, {{0, 35}, {0, 28}}, {{100, 5}, {100, 7}}},
        {"outer margins", eAlignRight, 0, -1, {{{10, 5}, {1, 2, 3, 4}}, {{20, 5}}},
         {{1, 2}, {14, 0}}, {{10, 34}, {20, 40}}},
        {"inactive child skipped", eAlignRight, 4, -1, {{{10, 5}}, {{50, 5}, {}, false}, {{20, 5}}},
         {{0, 0}, {0, 0}, {14, 0}}, {{10, 40}, {50, 5}, {20, 40}}},
        {"centre moves nothing", eAlignCenter, 4, -1, {{{10, 5}}, {{20, 5}}}, {{0, 0}, {0, 0}}, {{10, 5}, {20, 5}}},
        {"flexible row child", eAlignRight, 2, 1, {{{10, 5}}, {{20, 5}, {1, 0, 1, 0}}, {{30, 5}}},
         {{0, 0}, {13, 0}, {70, 0}}, {{10, 40}, {54, 40}, {30, 40}}},
        {"flexible column child", eAlignBottom, 0, 0, {{{10, 5}}, {{10, 7}}, {{10, 9}, {}, false}},
         {{0, 0}, {0, 33}, {0, 0}}, {{100, 33}, {100, 7}, {10, 9}}},
        {"flexible index past the end", eAlignRight, 0, 5, {{{10, 5}}}, {{0, 0}}, {{10, 40}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = makeBar(c.alignment, {100, 40}, c.children);
        bar->setFlexibleChild(c.flexible);
        // Spacing is read from the style only in onStyleSheetChanged, so that call must come after
        // the value is set.
        style->set(*bar, "spacing", c.spacing);
        bar->onStyleSheetChanged();
        // The size is restored before onAlign, because breadth stretching may have changed it.
        bar->setSize({100, 40});
        bar->onAlign();
        EXPECT_EQ(positions(*bar), c.pos);
        EXPECT_EQ(sizes(*bar), c.size);
        // Removes the bar, so each case starts from an empty root.
        root->clearChildren();
    }
}

TEST_F(BarTest, BreadthMaxFitsTheWidestCountedChild)
{
    struct Case {
        const char* name;
        eWidgetAlignment alignment;
        Margin inner;
        std::vector<ChildRow> children;
        GP::Point size;
    };
    // Breadth is the widest child plus its outer margins, plus the bar's inner margins. In the row
    // case, 30 + 2 + 3 = 35 plus 4 + 5 gives 44. Inactive children are skipped, no-align children
    // are counted, and the maximum starts at 0. So 4 - 10 = -6 loses to 3, which gives 3 + 2 = 5.
    const std::vector<Case> cases = {
        {"row: heights and margins", eAlignRight, {0, 4, 0, 5}, {{{7, 20}}, {{9, 30}, {0, 2, 0, 3}}}, {100, 44}},
        {"column: widths and margins", eAlignBottom, {1, 0, 2, 0}, {{{20, 7}, {3, 0, 4, 0}}, {{25, 9}}}, {30, 40}},
        {"centre counts as a column", eAlignCenter, {}, {{{20, 7}}}, {20, 40}},
        {"inactive skipped, no-align counted", eAlignRight, {},
         {{{5, 90}, {}, false}, {{5, 30}, {}, true, true}, {{5, 10}}}, {100, 30}},
        {"empty: the inner margins", eAlignRight, {0, 3, 0, 4}, {}, {100, 7}},
        {"a negative extent never wins", eAlignRight, {0, 1, 0, 1}, {{{5, 4}, {0, -10, 0, 0}}, {{5, 3}}}, {100, 5}},
        {"only negative extents: from 0", eAlignRight, {0, 1, 0, 1}, {{{5, 4}, {0, -10, 0, 0}}}, {100, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto bar = makeBar(c.alignment, {100, 40}, c.children);
        // Zero minimums keep a style minimum from raising the computed size.
        style->set(*bar, "min-width", 0);
        style->set(*bar, "min-height", 0);
        bar->onStyleSheetChanged();
        bar->setMargin(c.inner);
        bar->styleBreadthMax();
        bar->setSize({100, 40});
        bar->onAlign();
        EXPECT_EQ(bar->getSize(), c.size);
        // onChildsAligned must give the same breadth as onAlign.
        bar->setSize({100, 40});
        bar->onChildsAligned();
        EXPECT_EQ(bar->getSize(), c.size);
        root->clearChildren();
    }
}

TEST_F(BarTest, SpacingComesFromTheStyleAndStaysWhenTheStyleDropsIt)
{
    auto bar = makeBar(eAlignRight, {100, 40}, {});
    style->set(*bar, "spacing", 6);
    bar->onStyleSheetChanged();
    EXPECT_EQ(bar->getSpacing(), 6);
    style->values.clear();
    bar->onStyleSheetChanged();
    // With no spacing in the style, the last value read stays.
    EXPECT_EQ(bar->getSpacing(), 6);
}

TEST_F(BarTest, OrientationAndClass)
{
    Bar bar;
    // A default Bar is a column. Only right and left alignment make it horizontal; centre does
    // not.
    EXPECT_EQ(bar.getAlignment(), eAlignBottom);
    EXPECT_FALSE(bar.isHorizontal());
    for (auto [a, horizontal] : {std::pair{eAlignRight, true}, {eAlignLeft, true}, {eAlignTop, false},
                                 {eAlignBottom, false}, {eAlignCenter, false}}) {
        bar.style(a, "x");
        EXPECT_EQ(bar.isHorizontal(), horizontal) << a;
    }
    EXPECT_EQ(bar.getClass(), qor::symbol(std::string("Bar")));
}

class BarSheetTest : public StyleFixture {};

TEST_F(BarSheetTest, SizesTheSheetsGiveButTheBarComputesAreReportedOncePerStyleChange)
{
    writeSheet("bars.txt", "// bars\n"
                           "Bar#row { height: 20; }\n"
                           "Bar#column { width: 30; }\n"
                           "Bar#tall { height: 40; }\n"
                           "Bar#lengthy { width: 50; }\n");
    manager().loadDefault("bars.txt");
    struct Case {
        const char* id;
        eWidgetAlignment alignment;
        bool breadthMax, lengthAutomatic, flexible;
        std::vector<std::string> messages;
    };
    // A row's breadth is its height and a column's is its width, so a given width on a column
    // conflicts. The tall column has only its length, the height, given, so it is silent. A
    // length-automatic bar with a flexible child gets an extra message, which begins with a space.
    const Case cases[] = {
        {"row", eAlignRight, true, false, false,
         {"Layout contradiction - height of Bar row is given at line bars.txt:2 of the stylesheet but also "
          "computed automatically by styleBreadthXXX!!!"}},
        {"column", eAlignBottom, true, false, false,
         {"Layout contradiction - width of Bar column is given at line bars.txt:3 of the stylesheet but also "
          "computed automatically by styleBreadthXXX!!!"}},
        {"tall", eAlignTop, true, false, false, {}},  // its length, which it does not compute
        {"row", eAlignRight, false, false, false, {}}, // no automatic breadth
        {"lengthy", eAlignLeft, false, true, true,
         {" Layout contradiction - Bar lengthy has a flexible element, but is also computed automatically by "
          "styleLengthXXX!!!",
          "Layout contradiction - width of Bar lengthy is given at line bars.txt:5 of the stylesheet but also "
          "computed automatically by styleLengthXXX!!!"}},
        {"lengthy", eAlignLeft, false, true, false,
         {"Layout contradiction - width of Bar lengthy is given at line bars.txt:5 of the stylesheet but also "
          "computed automatically by styleLengthXXX!!!"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.id).append(c.breadthMax ? " breadth" : "").append(c.lengthAutomatic ? " length" : ""));
        auto bar = std::make_shared<Bar>();
        root->insertChildWidget(bar, c.id);
        bar->style(c.alignment, "bar");
        if (c.breadthMax)
            bar->styleBreadthMax();
        bar->setLengthAutomatic(c.lengthAutomatic);
        bar->setFlexibleChild(c.flexible ? 0 : -1);
        // Messages come once per style change. A second update with no change is silent, and
        // marking the sheet changed makes them come again.
        messages.clear();
        update();
        EXPECT_EQ(messages, c.messages);
        messages.clear();
        update();
        EXPECT_TRUE(messages.empty()) << "a layout without a style change says nothing";
        bar->setStyleSheetChanged();
        update();
        EXPECT_EQ(messages, c.messages);
        root->clearChildren();
    }
}

TEST_F(BarSheetTest, BarsAnswerTheirOrientationToSelectors)
{
    auto row = std::make_shared<Bar>();
    auto column = std::make_shared<Bar>();
    root->insertChildWidget(row, "row");
    root->insertChildWidget(column, "column");
    row->style(eAlignLeft, "bar");
    column->style(eAlignBottom, "bar");
    auto other = add(*root, "Label", "other");
    // isHorizontal answers both "true" and "no". A label has no such attribute, so no selector
    // matches it, not even !=.
    const struct {
        const char* selector;
        bool row, column;
    } cases[] = {
        {"*[isHorizontal=true]", true, false},
        {"*[isHorizontal=no]", false, true},
        {"*[isHorizontal^=true]", true, false},
        {"*[isHorizontal!=true]", false, true},
    };
    for (const auto& c : cases) {
        const Selector s = parseSelector(c.selector);
        EXPECT_EQ(s.doesWidgetApply(*row, true), c.row) << c.selector;
        EXPECT_EQ(s.doesWidgetApply(*column, true), c.column) << c.selector;
        EXPECT_FALSE(s.doesWidgetApply(*other, true)) << c.selector << ": not a bar";
    }
}

} // namespace
} // namespace Qor::PXL::Testing
