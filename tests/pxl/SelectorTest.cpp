/*
 * Tests parsing and matching selectors against widget trees built with the style fixture. The
 * tests cover specificity weights, ancestor chains with descendant (space) and direct-child (::)
 * steps, and type names with arguments. They also cover attribute operators on set attributes and
 * built-in getters, and the comparison of boolean values. Finally they check states, which come
 * from widget flags and from the pane's pressed, hover and input widgets. Pointer states are
 * driven by button events sent at (5, 5), so a widget must be sized and laid out before a press
 * can reach it.
 */
#include "ButtonEvents.h"
#include "StyleFixture.h"

#include "pxl/Selector.h"

namespace Qor::PXL::Testing {
namespace {

TEST(SelectorSpecifity, SumsTheWeightsOfEveryCompound)
{
    // From the cases, a type weighs 1, an attribute 16, a state 256 whether negated or not, a
    // class 0x10000 and an id 0x1000000, while * weighs 0. Every compound of a chain adds in, e.g.
    // "Bar Label" gives 1 + 1 = 2 and "Bar.Panel:over:!down" gives 0x10000 + 2 * 256 + 1.
    const struct {
        const char* selector;
        std::uint32_t specifity;
    } cases[] = {
        {"*", 0},
        {"*:down", 256},
        {"Bar", 1},
        {"Bar.Panel", 0x10001},
        {"Bar#x", 0x1000001},
        {"Bar[state=S0]", 17},
        {"Bar Label", 2},
        {"Bar.Panel:over:!down", 0x10201},
        {"*#a *.b Bar[state=S0][step^=S]", 0x1000000 + 0x10000 + 1 + 32},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parseSelector(c.selector).getSpecifity(), c.specifity) << c.selector;
}

// A fixture whose presses all land at the same point, so a widget covering (5, 5) receives them.
class SelectorMatch : public StyleFixture {
protected:
    /// A button event at (5, 5) of the pane.
    void press(int button, int state) { sendButton(pane, {5, 5}, button, state); }
};

struct MatchCase {
    const char* selector;
    Widget* widget;
    bool matches;
};

TEST_F(SelectorMatch, AncestorChainsTryEveryFittingAncestor)
{
    // Root > A > B#b1 > B#b2 > C#c > D#d, and A > X > B#b3 > C#c2.
    auto a = add(*root, "A", "a");
    auto b1 = add(*a, "B", "b1");
    auto b2 = add(*b1, "B", "b2");
    auto c = add(*b2, "C", "c");
    auto d = add(*c, "D", "d");
    auto x = add(*a, "X", "x");
    auto b3 = add(*x, "B", "b3");
    auto c2 = add(*b3, "C", "c2");

    // A space lets any farther ancestor satisfy the left step when a nearer one does not, while ::
    // needs the direct parent. For example, "A::B" fits b1, a child of a, but not b2, whose parent
    // is b1. "B::B::C" fits c through b2 and then b1, but "A::B::C" does not.
    const MatchCase cases[] = {
        {"A B", b1.get(), true},
        {"A B", b2.get(), true},
        {"A B", b3.get(), true},
        {"A::B", b1.get(), true},
        {"A::B", b2.get(), false},
        {"A::B", b3.get(), false},
        {"A::B C", c.get(), true},
        {"A::B C", c2.get(), false},
        {"X::B C", c2.get(), true},
        {"X::B C", c.get(), false},
        {"A::B C D", d.get(), true},
        {"B::B::C", c.get(), true},
        {"A::B::C", c.get(), false},
        {"Root A B#b2 C", c.get(), true},
        {"X B", b1.get(), false},
        {"D", d.get(), true},
        {"D C", d.get(), false},
    };
    for (const auto& t : cases) {
        const Selector s = parseSelector(t.selector);
        EXPECT_EQ(s.doesWidgetApply(*t.widget, true), t.matches) << t.selector << " on " << t.widget->getId();
        // The cache filter gives the same answers here, as these selectors hold only types and
        // ids.
        EXPECT_EQ(s.doClassIdsApply(*t.widget), t.matches) << t.selector << " on " << t.widget->getId();
    }
}

TEST_F(SelectorMatch, TypesAcceptTheirArgumentForms)
{
    auto horizontal = add(*root, "Bar<Horizontal>", "h");
    auto plain = add(*root, "Bar", "p");
    auto barber = add(*root, "Barber", "b");
    // A type with an argument fits only a widget whose class carries that argument, while the bare
    // type fits both forms. The name is compared whole, so "Bar" does not fit "Barber".
    const MatchCase cases[] = {
        {"Bar", horizontal.get(), true},     {"Bar<Horizontal>", horizontal.get(), true},
        {"Bar<Horizontal>", plain.get(), false}, {"Bar", barber.get(), false},
        {"*", barber.get(), true},           {"Bar#p", plain.get(), true},
        {"Bar#p", horizontal.get(), false},
    };
    for (const auto& t : cases)
        EXPECT_EQ(parseSelector(t.selector).doesWidgetApply(*t.widget, true), t.matches)
            << t.selector << " on " << t.widget->getClass();
}

TEST_F(SelectorMatch, AttributeOperatorsAgainstTextsAndBuiltIns)
{
    auto s0 = add(*root, "Wheel", "Value");
    auto s1 = add(*root, "Wheel", "w1");
    auto s11 = add(*root, "Wheel", "w11");
    const qor::symbol state(std::string("state"));
    s0->setAttribute(state, "S0");
    s1->setAttribute(state, "S1");
    s11->setAttribute(state, "S11");
    s11->setStyle("Busy");
    const qor::symbol flag(std::string("shown"));
    s0->setAttribute(flag, "yes");

    // Prefix tests let "S1" match "S11" as well. Names a widget lacks, including isHorizontal on
    // these wheels, fail both = and !=. getId, getClass and getStyle read the widget's own id,
    // class and style.
    const struct {
        const char* selector;
        bool s0, s1, s11;
    } cases[] = {
        {"*[state=S1]", false, true, false},
        {"*[state^=S]", true, true, true},
        {"*[state^=S1]", false, true, true},
        {"*[state$=S1]", false, true, false},
        {"*[state$=S11]", false, false, true}, // an expected text longer than the value
        {"*[state*=S1]", false, true, true},
        {"*[state!=S1]", true, false, true},
        {"*[state^=S][state$=S11]", false, false, true},
        {"*[getId=Value]", true, false, false},
        {"*[getClass=Wheel]", true, true, true},
        {"*[getStyle=Busy]", false, false, true},
        {"*[getStyle!=Busy]", true, true, false},
        {"*[noSuchName=x]", false, false, false},
        {"*[noSuchName!=x]", false, false, false},
        {"*[isHorizontal=true]", false, false, false},
        {"*[isHorizontal!=true]", false, false, false},
        {"*[shown=yes]", true, false, false},
    };
    for (const auto& c : cases) {
        const Selector s = parseSelector(c.selector);
        EXPECT_EQ(s.doesWidgetApply(*s0, true), c.s0) << c.selector << " on S0";
        EXPECT_EQ(s.doesWidgetApply(*s1, true), c.s1) << c.selector << " on S1";
        EXPECT_EQ(s.doesWidgetApply(*s11, true), c.s11) << c.selector << " on S11";
        EXPECT_TRUE(s.doClassIdsApply(*s1)) << c.selector << ": the cache filter skips attribute tests";
    }
}

TEST(AttributeSelector, BoolValuesCompareMeaningsAndNotEqualInverts)
{
    using A = AttibuteSelector;
    // Booleans compare by meaning: "true" and "yes" stand for true, "no" and "false" for false.
    // Since "TRUE" equals false, spelling is case-sensitive and an unknown text counts as false.
    // Begins-with needs the whole word, so "t" fails. eIgnored passes whatever the text.
    const struct {
        bool value;
        A::eRule op;
        const char* expected;
        bool passes;
    } cases[] = {
        {true, A::eEqual, "true", true},       {true, A::eEqual, "yes", true},
        {false, A::eEqual, "no", true},        {false, A::eEqual, "false", true},
        {true, A::eEqual, "no", false},        {false, A::eEqual, "TRUE", true},
        {true, A::eBeginsWith, "true", true},  {true, A::eBeginsWith, "t", false},
        {true, A::eNotEqual, "true", false},   {false, A::eNotEqual, "true", true},
        {true, A::eIgnored, "no", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(A::doesMatch(c.value, {{c.op, c.expected}}), c.passes)
            << c.value << " op " << c.op << " " << c.expected;
    EXPECT_FALSE(A::doesMatch(A::tDoesntExist{}, {})) << "what a widget does not have never matches";
    // Every string begins with, ends with and contains the empty text, so the three operators
    // agree.
    for (const A::eRule op : {A::eBeginsWith, A::eEndsWith, A::eContains})
        EXPECT_TRUE(A::doesMatch(std::string("S1"), {{op, ""}})) << "an empty expected text passes, op " << op;
    // An expected text longer than the value cannot be its suffix.
    EXPECT_FALSE(A::doesMatch(std::string("1"), {{A::eEndsWith, "11"}}));
}

TEST_F(SelectorMatch, StatesComeFromFlagsAndThePane)
{
    auto parent = add(*root, "P", "p");
    auto w = add(*parent, "W", "w");
    update();

    const auto matches = [&](const char* text) {
        // Only the state part of each selector is tested, so the type * plays no role here.
        return parseSelector(text).getStateSelector().doesApply(*w);
    };
    EXPECT_TRUE(matches("*:enabled"));
    EXPECT_TRUE(matches("*:!down:!over:!input:!focus:!selected:!dormant"));

    // Both widgets get a size so the press at (5, 5) lands on w and makes it the pane's pressed
    // widget.
    parent->setSize({40, 20});
    w->setSize({40, 20});
    update();
    press(1, 1);
    EXPECT_TRUE(matches("*:down"));
    pane.setOver(w);
    EXPECT_TRUE(matches("*:over:down"));
    w->setFlags(Widget::eTextInput, true);
    pane.setInput(w);
    EXPECT_TRUE(matches("*:input"));
    w->setFlags(Widget::eSelected, true);
    // dormant is a plain field, not a flag, yet the state selector reads it too.
    w->dormant = true;
    EXPECT_TRUE(matches("*:selected:dormant"));

    // Disabling only the parent clears :enabled on the child once update() has run.
    parent->setEnabled(false);
    update();
    EXPECT_FALSE(matches("*:enabled")) << "a disabled parent disables";
    EXPECT_TRUE(matches("*:!enabled"));
}

TEST_F(SelectorMatch, OnlyTheLeftButtonHeldGivesTheDownState)
{
    auto w = add(*root, "W", "w");
    w->setSize({40, 20});
    update();
    const auto down = [&] { return parseSelector("*:down").getStateSelector().doesApply(*w); };
    struct Row {
        int button;
        int state; // 1 press, 2 release
        bool down;
    };
    // Each row runs after the ones before it: one gesture of several buttons.
    const Row rows[] = {
        {2, 1, false}, {2, 2, false}, // a right press and its release
        {4, 1, false}, {4, 2, false}, // the middle button
        {1, 1, true},                 // the left button
        {2, 1, true},                 // a right press while the left is held changes nothing
        {1, 2, false},                // the release ends the gesture
    };
    // Nothing is reset between rows, so each event sees the buttons left held by earlier rows.
    for (const Row& row : rows) {
        press(row.button, row.state);
        EXPECT_EQ(down(), row.down) << "button " << row.button << " state " << row.state;
    }
}

TEST_F(SelectorMatch, AWidgetOutsideAPaneHasNoPointerStates)
{
    // Never inserted into a pane, this widget has no pressed, hover or input widget to be, so each
    // positive pointer state fails while the negated :!over passes.
    StyledWidget loose("W");
    const auto matches = [&](const char* text) { return parseSelector(text).getStateSelector().doesApply(loose); };
    EXPECT_FALSE(matches("*:down"));
    EXPECT_FALSE(matches("*:over"));
    EXPECT_FALSE(matches("*:focus"));
    EXPECT_FALSE(matches("*:input"));
    EXPECT_TRUE(matches("*:!over"));
}

} // namespace
} // namespace Qor::PXL::Testing
