/*
 * Tests MultilineLabel inside a 300 x 200 paint fixture, where RecordingLabel captures each string
 * the label hands its drawer so wrapping, truncation dots and line order can be compared as text.
 * The fixture styles the label white on blue and reads the default font at scale 1, so w() widths
 * and charH match what is laid out and painted. show() sets size, margin and text, then restyle()
 * marks the style changed and forces the pane to align. Tests call it before reading lines or
 * painting, and call restyle() again after each new declaration; painted pictures are then checked
 * for ink inside the content box.
 */
#include "pxl/MultilineLabel.h"

#include "PaintFixture.h"
#include "PixelTestSupport.h"
#include "pxl/ManagerContainer.h"
#include "uia/resources/Font.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Qor::PXL {
namespace {

using Testing::inkBounds;
using Testing::RuleStyle;
using Testing::writePng;

// The label's background colour, which the ink checks pass to inkBounds so that the white text is
// what they find.
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

/// Records every text the drawer is asked to draw, in order.
class RecordingLabel : public MultilineLabel {
public:
    RecordingLabel()
    {
        // Returns its input unchanged, so nothing is cropped here and each recorded string is
        // exactly what the label asks to draw, including any dots it adds and a line's trailing
        // line feed.
        m_drawer.m_cropFunction = [this](const std::string& text, const UIA::Font&, int) {
            drawn.push_back(text);
            return text;
        };
    }
    std::vector<std::string> drawn;
};

/// A label at the top-left of a 300 x 200 pane, white text on blue, in the default font.
class MultilineLabelTest : public Testing::PaintFixture {
protected:
    MultilineLabelTest() : PaintFixture({300, 200}) {}

    void SetUp() override
    {
        PaintFixture::SetUp();
        // The base SetUp runs first because it creates the root, style and pane used below.
        label = std::make_shared<RecordingLabel>();
        root->insertChildWidget(label, "info");
        style->declare(*label, "foreground-color", kWhite);
        style->declare(*label, "background-color", kBlue);
        font = Lib::getContainer()->getFont(ManagerContainer::getDefaultFontData());
        ASSERT_NE(font, nullptr);
        // Scale 1 keeps w() and charH in the same pixels as the painted picture.
        font->setBackingScaleFactor(1.0f);
        charH = font->getCharHeight();
    }
    void TearDown() override
    {
        // Drops the test's own reference before the base fixture tears down the pane.
        label.reset();
        PaintFixture::TearDown();
    }

    int w(const std::string& s) const { return font->getStringWidth(s.data(), int(s.size())); }
    /// Sets geometry and text, then restyles and lays out as a tick would.
    void show(const std::string& text, GP::Point size, Margin margin = {})
    {
        label->setSize(size);
        label->setMargin(margin);
        label->setText(text);
        // Restyling comes last, so style declared before show() is read before the layout that
        // follows.
        restyle();
    }
    void restyle()
    {
        // Marking the style sheet changed makes the forced align re-read declarations; the
        // alignment and auto-resize tests rely on this after each declare.
        label->setStyleSheetChanged();
        pane.forceAlign();
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> out;
        // The last start is the text's length, so n + 1 entries give n lines.
        const auto& starts = label->getLineStarts();
        for (std::size_t i = 0; i + 1 < starts.size(); ++i)
            out.push_back(label->getText().substr(starts[i], starts[i + 1] - starts[i]));
        return out;
    }
    std::unique_ptr<BackgroundDrawingCanvas> paint()
    {
        // Cleared so drawn holds only this paint's strings.
        label->drawn.clear();
        return PaintFixture::paint(*label);
    }
    /// The text's ink in the rows [top, bottom) of the content box.
    GP::Rect inkIn(const UIA::Picture& p, int top, int bottom) const
    {
        // Rows are clamped to the picture and every column is searched, so a band partly outside
        // still returns the ink inside.
        return inkBounds(p, kBlue, {0, std::max(top, 0), p.getWidth(), std::min(bottom, p.getHeight())});
    }

    std::shared_ptr<RecordingLabel> label;
    const UIA::Font* font = nullptr;
    int charH = 0;
};

// Only left, right and center are honoured horizontally and top, bottom and center vertically;
// "middle" and a missing declaration leave left and top.
TEST_F(MultilineLabelTest, StyleKeywordsGiveTheAlignments)
{
    struct Case {
        const char* property;
        const char* keyword; // null: not in the style
        eWidgetAlignment horizontal, vertical;
    };
    const Case cases[] = {
        {"horizontal-alignment", nullptr, eAlignLeft, eAlignTop},
        {"horizontal-alignment", "left", eAlignLeft, eAlignTop},
        {"horizontal-alignment", "right", eAlignRight, eAlignTop},
        {"horizontal-alignment", "center", eAlignCenter, eAlignTop},
        {"horizontal-alignment", "middle", eAlignLeft, eAlignTop},
        {"vertical-alignment", "top", eAlignLeft, eAlignTop},
        {"vertical-alignment", "bottom", eAlignLeft, eAlignBottom},
        {"vertical-alignment", "center", eAlignLeft, eAlignCenter},
        {"vertical-alignment", "middle", eAlignLeft, eAlignTop},
    };
    show("text", {100, 50});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + (c.keyword ? c.keyword : "(none)"));
        // Rules and values are restored after each case so one case's declaration does not leak
        // into the next.
        RuleStyle::Rules saved = style->rules;
        auto savedValues = style->values;
        if (c.keyword)
            style->declare(*label, c.property, std::string(c.keyword));
        restyle();
        EXPECT_EQ(label->getHorizontalTextAlignment(), c.horizontal);
        EXPECT_EQ(label->getVerticalTextAlignment(), c.vertical);
        style->rules = saved;
        style->values = savedValues;
    }
}

TEST_F(MultilineLabelTest, AutoResizeHoldsEveryLineAndTheInnerMargins)
{
    struct Case {
        const char* name;
        bool autoResize;
        int spacing;
        Margin margin;
        int maxHeight; // 0: none
        int expected;  // in terms of lineH = charH + spacing; -1 stands for the height set (77)
        int lines;
    };
    // With margin {1, 3, 2, 4} only the top 3 and bottom 4 add height, hence 7; with spacing 2
    // each of the three lines takes charH + 2.
    const Case cases[] = {
        {"three lines, spacing 2", true, 2, {}, 0, 0, 3},
        {"with the inner top and bottom margins", true, 2, {1, 3, 2, 4}, 0, 7, 3},
        {"capped by the maximum height", true, 0, {}, 20, -2, 3},
        {"one empty line", true, 0, {}, 0, 0, 1},
        {"off: the height stays", false, 2, {}, 0, -1, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RuleStyle::Rules saved = style->rules;
        auto savedValues = style->values;
        style->declare(*label, "line-spacing", c.spacing);
        // A max-height of 0 is declared in every case and reads as no cap.
        style->declare(*label, "max-height", c.maxHeight);
        label->setAutoResize(c.autoResize);
        // Empty text still counts as one line, so the auto-resized height is one charH.
        show(c.lines == 1 ? "" : "one\ntwo\nthree", {100, 77}, c.margin);
        const int lineH = charH + c.spacing;
        // E.g. spacing 2 and margins 3 and 4 give 3 * (charH + 2) + 7; -2 gives the cap of 20, and
        // -1 the 77 set by show().
        const int expected = c.expected == -1 ? 77 : c.expected == -2 ? c.maxHeight : c.lines * lineH + c.expected;
        EXPECT_EQ(label->getSize().y, expected);
        EXPECT_EQ(label->getLineCount(), std::size_t(c.lines));
        style->rules = saved;
        style->values = savedValues;
    }
}

TEST_F(MultilineLabelTest, TruncationShowsEveryLineThatFits)
{
    // Dots replace the line feed of the last line drawn whenever lines below it stay hidden; lines
    // hidden above, as with bottom alignment, add none, and one line is drawn even when the box is
    // shorter than a line.
    const std::string five = "one\ntwo\nthree\nfour\nfive";
    struct Case {
        const char* name;
        const char* vertical;
        int heightInLines;
        int extra;
        Margin margin;
        std::vector<std::string> drawn;
    };
    const Case cases[] = {
        {"exactly two lines", "top", 2, 0, {}, {"one\n", "two.."}},
        {"one pixel more", "top", 2, 1, {}, {"one\n", "two.."}},
        {"one line", "top", 1, 0, {}, {"one.."}},
        {"less than a line", "top", 0, 5, {}, {"one.."}},
        {"all five: no dots", "top", 5, 0, {}, {"one\n", "two\n", "three\n", "four\n", "five"}},
        {"four of five", "top", 4, 0, {}, {"one\n", "two\n", "three\n", "four.."}},
        {"the bottom margin is no room", "top", 3, 0, {0, 0, 0, -1}, {"one\n", "two\n", "three.."}},
        {"a top margin moves the lines", "top", 2, 0, {0, -1, 0, 0}, {"one\n", "two.."}},
        {"centred, taller than the box", "center", 2, 0, {}, {"two\n", "three.."}},
        {"centred, cut by the margins", "center", 2, 0, {0, -1, 0, -1}, {"two\n", "three.."}},
        {"bottom, taller than the box", "bottom", 2, 0, {}, {"four\n", "five"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int lineH = charH;
        // A margin of -1 stands for one line height.
        const auto m = [&](int v) { return v == -1 ? lineH : v; };
        const Margin margin{m(c.margin.left), m(c.margin.top), m(c.margin.right), m(c.margin.bottom)};
        style->declare(*label, "vertical-alignment", std::string(c.vertical));
        // Whole lines plus extra pixels plus both margins: two lines, extra 1 and no margins give
        // 2 * charH + 1, which still shows only two.
        show(five, {200, c.heightInLines * lineH + c.extra + margin.top + margin.bottom}, margin);
        const auto canvas = paint();
        EXPECT_EQ(label->drawn, c.drawn);
        // No ink outside the content box.
        const UIA::Picture& p = canvas->getPicture();
        // Rect takes left, top, right, bottom, so the content box is the picture less each margin.
        const GP::Rect content{margin.left, margin.top, 200 - margin.right, p.getHeight() - margin.bottom};
        EXPECT_TRUE(content.contains(inkBounds(p, kBlue, {0, 0, p.getWidth(), p.getHeight()})));
    }
}

TEST_F(MultilineLabelTest, TheDotsOfACutLineStayInTheBox)
{
    // The first line fills the width it wrapped to; the dots take the place of its end.
    const std::string text = "Keep the keyboard plugged in while it updates.";
    // Exactly the width of the first wrapped line and a height one pixel short of two lines, so
    // only that line shows and it must carry the dots.
    const int width = w("Keep the keyboard ");
    show(text, {width, 2 * charH - 1});
    ASSERT_EQ(lines().front(), "Keep the keyboard ");
    const auto canvas = paint();
    ASSERT_EQ(label->drawn.size(), 1u);
    const std::string& cut = label->drawn[0];
    ASSERT_GE(cut.size(), 2u);
    EXPECT_EQ(cut.substr(cut.size() - 2), "..");
    // The dots take the place of the line's end rather than extend it, so the cut string still
    // fits and what precedes them is a prefix of the line.
    EXPECT_LE(w(cut), width);
    EXPECT_EQ(cut.substr(0, cut.size() - 2), lines().front().substr(0, cut.size() - 2));
    // Saved for looking at; the test only needs the write to succeed.
    EXPECT_TRUE(writePng(canvas->getPicture(), "multiline-label-dots.png"));
}

TEST_F(MultilineLabelTest, EveryLineOfEveryAlignmentSitsInTheContentBoxWhereItsPositionSays)
{
    const std::string text = "Keep the keyboard plugged in while it updates; then press Done.";
    const Margin margin{7, 3, 5, 4};
    for (const char* keyword : {"left", "center", "right"}) {
        SCOPED_TRACE(keyword);
        RuleStyle::Rules saved = style->rules;
        style->declare(*label, "horizontal-alignment", std::string(keyword));
        // At width 130 the margins leave 118 pixels of content, enough to wrap the text to at
        // least three lines.
        show(text, {130, 120}, margin);
        ASSERT_GE(label->getLineCount(), 3u);
        const auto canvas = paint();
        const UIA::Picture& p = canvas->getPicture();
        const GP::Rect content{7, 3, 130 - 5, 120 - 4};
        EXPECT_TRUE(content.contains(inkBounds(p, kBlue, {0, 0, p.getWidth(), p.getHeight()})));
        for (std::size_t i = 0; i < label->getLineCount(); ++i) {
            SCOPED_TRACE(i);
            // Column 0 of line i is the pen start: its y is the top margin plus i lines, as no
            // spacing is declared, and its x follows the alignment.
            const GP::Point at = label->toPositionInPixel({0, i});
            EXPECT_EQ(at.y, 3 + int(i) * charH);
            const GP::Rect ink = inkIn(p, at.y, at.y + charH);
            ASSERT_FALSE(ink.isEmpty());
            // A glyph's ink starts a pixel or two right of its pen.
            EXPECT_GE(ink.left, at.x);
            EXPECT_LE(ink.left, at.x + 2);
        }
        EXPECT_TRUE(writePng(p, std::string("multiline-label-").append(keyword).append(".png")));
        style->rules = saved;
    }
}

TEST_F(MultilineLabelTest, PositionHelpersClamp)
{
    // "ab\xC3\xA9 " / "cd" : the second code point of line 0 is two bytes wide.
    show("ab\xC3\xA9 cd", {w("ab\xC3\xA9 ") + 3, 100}, {2, 0, 1, 0});
    ASSERT_EQ(lines(), (std::vector<std::string>{"ab\xC3\xA9 ", "cd"}));
    struct Case {
        std::int64_t column;
        std::size_t line;
        std::size_t position;
        std::int32_t codePoint;
        std::size_t pixelLine;
        const char* widthOf; // the bytes left of the position on its line
    };
    const Case cases[] = {
        {0, 0, 0, 'a', 0, ""},
        {3, 0, 4, ' ', 0, "ab\xC3\xA9"},
        {2, 0, 2, 0xE9, 0, "ab"},
        {5, 0, 6, 'd', 0, "ab\xC3\xA9 "}, // the pixel position stops at the line's end
        {1, 1, 6, 'd', 1, "c"},
        {9, 1, 7, -1, 1, "cd"},  // past the end of the text
        {-1, 1, 4, ' ', 1, ""},  // back into line 0; the pixel position stays on line 1
        {-99, 1, 0, 'a', 1, ""},
        {1, 7, 6, 'd', 1, "c"},  // a line past the last is the last
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "," + std::to_string(c.line));
        const auto it = label->toIteratorInText({c.column, c.line});
        EXPECT_EQ(it.position, c.position);
        EXPECT_EQ(it.codePoint, c.codePoint);
        const GP::Point at = label->toPositionInPixel({c.column, c.line});
        // x is the left margin 2 plus the width of the bytes before the position on its line; y is
        // whole lines of charH.
        EXPECT_EQ(at, (GP::Point{2 + w(c.widthOf), int(c.pixelLine) * charH}));
    }
}

TEST_F(MultilineLabelTest, WrappingAndTruncationInTheDefaultFont)
{
    struct Case {
        const char* name;
        std::string text;
        int width;  // in pixels of the default font
        int height; // 0: auto-resize
        std::vector<std::string> drawn;
    };
    // CR and tabs are removed, and invalid bytes vanish, such as the lone 0xFF and the 0xC3 before
    // the space, so the third case wraps as clean text.
    const Case cases[] = {
        {"CR LF is one break", "Unplug\r\nReplug", 200, 0, {"Unplug\n", "Replug"}},
        {"tabs vanish", "Tab\tbed\ttext", 200, 0, {"Tabbedtext"}},
        {"a long word is cut before the misfit", "Firmwareupdater", w("Firmware"), 0, {"Firmware", "updater"}},
        {"invalid UTF-8 is dropped", "Caf\xC3\xA9\xFF au\xC3 lait", w("Caf\xC3\xA9 au "), 0,
         {"Caf\xC3\xA9 au ", "lait"}},
        {"wrapped and cut", "Do not unplug the keyboard while it updates", w("Do not unplug "), 2 * charH,
         {"Do not unplug ", "the keyboard.."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        label->setAutoResize(c.height == 0);
        // Each case width is the content width, since show adds 4 for two margins of 2; an
        // auto-resized label grows from 10 to hold its lines.
        show(c.text, {c.width + 4, c.height ? c.height + 4 : 10}, {2, 2, 2, 2});
        const auto canvas = paint();
        EXPECT_EQ(label->drawn, c.drawn);
        const UIA::Picture& p = canvas->getPicture();
        EXPECT_TRUE(GP::Rect({2, 2, p.getWidth() - 2, p.getHeight() - 2})
                        .contains(inkBounds(p, kBlue, {0, 0, p.getWidth(), p.getHeight()})));
        // Each drawn line has ink in its own band.
        for (std::size_t i = 0; i < c.drawn.size(); ++i)
            EXPECT_FALSE(inkIn(p, 2 + int(i) * charH, 2 + int(i + 1) * charH).isEmpty()) << i;
        std::string file = "multiline-label-wrap-";
        // The case name with spaces turned to hyphens names each picture.
        for (const char* n = c.name; *n; ++n)
            file += *n == ' ' ? '-' : *n;
        EXPECT_TRUE(writePng(p, file + ".png"));
    }
}

TEST_F(MultilineLabelTest, LinesAreMeasuredAndSpacedWithTheDrawersFont)
{
    // The drawer's font is twice the default; the widget's own "font" lookup does not see it.
    UIA::Font::CreateData data = ManagerContainer::getDefaultFontData();
    data.size *= 2;
    const UIA::Font* big = Lib::getContainer()->getFont(data);
    ASSERT_NE(big, nullptr);
    big->setBackingScaleFactor(1.0f);
    // The label wraps, sizes and positions its lines with this font, as the checks below show.
    style->add(*label, "font", big);
    const std::string text = "Wait for the light";
    const int wide = big->getStringWidth("Wait for ", -1);
    ASSERT_GT(w("Wait for the "), 0);
    // Guards the test: in the default font the whole text would fit on one line of this width, so
    // two lines prove the big font is used.
    ASSERT_LT(w("Wait for the light"), wide) << "the default font would need one line";
    label->setAutoResize(true);
    show(text, {wide, 10});
    EXPECT_EQ(lines(), (std::vector<std::string>{"Wait for ", "the light"}));
    EXPECT_EQ(label->getSize().y, 2 * big->getCharHeight());
    EXPECT_EQ(label->toPositionInPixel({1, 1}), (GP::Point{big->getStringWidth("t", -1), big->getCharHeight()}));
}

TEST_F(MultilineLabelTest, TextSetOutsideAPaneIsOneLineUntilThePaneWrapsIt)
{
    auto loose = std::make_shared<MultilineLabel>();
    loose->setText("first\nsecond\nthird");
    // Outside a pane the text stays one line spanning all 18 bytes, line feeds included, and
    // iterator positions clamp to the text's end.
    EXPECT_EQ(loose->getLineStarts(), (DETAIL::MultilineText::LineStarts{0, 18}));
    loose->setText("x");
    EXPECT_EQ(loose->getLineStarts(), (DETAIL::MultilineText::LineStarts{0, 1}));
    EXPECT_EQ(loose->toIteratorInText({5, 3}).position, 1u);
    // Once inserted and sized, setText wraps at once, with no restyle.
    root->insertChildWidget(loose, "loose");
    loose->setSize({100, 50});
    loose->setText("a\nb");
    EXPECT_EQ(loose->getLineCount(), 2u);
    EXPECT_EQ(loose->getClass().string(), "MultilineLabel");
}

} // namespace
} // namespace Qor::PXL
