/*
 * Tests the static helpers MultilineText::breakLines and cleanText with the default font at scale
 * 1. breakLines returns line starts ending with the text length, and lines() turns them into
 * substrings. remeasured() rewraps the same text by measuring each growing line prefix with
 * getStringWidth, an independent reference that breakLines must match.
 */
#include "pxl/MultilineText.h"

#include "pxl/Lib.h"
#include "pxl/ManagerContainer.h"
#include "uia/resources/Font.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qor::PXL::DETAIL {
namespace {

class MultilineTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Lib::init());
        font = Lib::getContainer()->getFont(ManagerContainer::getDefaultFontData());
        ASSERT_NE(font, nullptr);
        font->setBackingScaleFactor(1.0f);
    }
    void TearDown() override { Lib::deInit(); }

    int w(const std::string& s) const { return font->getStringWidth(s.data(), int(s.size())); }
    std::vector<std::string> lines(const std::string& text, int width, float scale = 1.0f) const
    {
        const auto starts = MultilineText::breakLines(text, width, *font, scale);
        std::vector<std::string> out;
        for (std::size_t i = 0; i + 1 < starts.size(); ++i)
            out.push_back(text.substr(starts[i], starts[i + 1] - starts[i]));
        return out;
    }
    /// The same wrapping, measuring each line prefix afresh.
    std::vector<std::string> remeasured(const std::string& text, int width) const
    {
        std::vector<std::size_t> starts{0};
        std::size_t candidate = 0;
        for (std::size_t p = 0; p < text.size();) {
            std::size_t n = 1;
            // Counts the following 10xxxxxx continuation bytes so that n spans one whole code
            // point.
            while (p + n < text.size() && (static_cast<unsigned char>(text[p + n]) & 0xC0) == 0x80)
                ++n;
            // A line feed ends its line and resets the break candidate to the new line's start.
            if (text[p] == '\n') {
                starts.push_back(candidate = p + 1);
            } else if (w(text.substr(starts.back(), p + n - starts.back())) > width) {
                if (candidate == starts.back())
                    starts.push_back(candidate = p);
                else
                    starts.push_back(candidate = candidate + 1);
            }
            // A break may follow these characters; digits and other punctuation allow none.
            if (std::string(" \t-,./:;\\").find(text[p]) != std::string::npos)
                candidate = p;
            p += n;
        }
        starts.push_back(text.size());
        std::vector<std::string> out;
        for (std::size_t i = 0; i + 1 < starts.size(); ++i)
            out.push_back(text.substr(starts[i], starts[i + 1] - starts[i]));
        return out;
    }

    const UIA::Font* font = nullptr;
};

TEST_F(MultilineTextTest, BreaksTable)
{
    // Guards the cases: 'd' has width, so "abc d" overflows the width of "abc ".
    ASSERT_GT(w("abc d"), w("abc "));
    struct Case {
        const char* name;
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"break after the space", "abc def", w("abc "), {"abc ", "def"}},
        {"long word cut before the first misfit", "abcdefgh", w("abc"), {"abc", "def", "gh"}},
        {"over-wide code point: an empty line first", "W", w("W") - 1, {"", "W"}},
        {"line feed ends its line", "ab\ncd", 1000, {"ab\n", "cd"}},
        {"empty text: one empty line", "", 100, {""}},
        {"comma stays up", "ab,cd", w("ab,c"), {"ab,", "cd"}},
        {"no break on digits and '<'..'['", "12<A[34", w("12<A["), {"12<A[", "34"}},
        {"multi-byte code points stay whole", "\xC3\xA9\xC3\xA9\xC3\xA9", w("\xC3\xA9\xC3\xA9"),
         {"\xC3\xA9\xC3\xA9", "\xC3\xA9"}},
        {"zero width: one code point per line", "abc", 0, {"", "a", "b", "c"}},
        {"tab is a break", "ab\tcd", w("ab\tc"), {"ab\t", "cd"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lines(c.text, c.width), c.lines);
    }
}

TEST_F(MultilineTextTest, SummedWidthsBreakLikeRemeasuring)
{
    std::string text;
    // Forty repeats mix every break character, line feeds and three-byte code points, so each
    // width meets many break choices.
    for (int i = 0; i < 40; ++i)
        text += "Update the keyboard, then wait: do-not unplug it/this\nnow; \xE6\xBC\xA2\xE5\xAD\x97 ";
    for (int width : {1, 23, 57, 120, 333})
        EXPECT_EQ(lines(text, width), remeasured(text, width)) << width;
}

TEST_F(MultilineTextTest, BackingScaleRoundsTheMeasuredWidth)
{
    // At scale 2 a line of raw width 2x fits in x.
    const int raw = w("abcd");
    // The measured width is divided by the scale: a raw width of 27 at scale 2 fits in 14.
    EXPECT_EQ(lines("abcd", (raw + 1) / 2, 2.0f), (std::vector<std::string>{"abcd"}));
}

TEST(MultilineTextClean, DropsInvalidUtf8AndControlBytesButKeepsLineFeeds)
{
    struct Case {
        std::string in;
        std::string out;
    };
    // Tab, CR and NUL are dropped while the line feed stays; every other escaped run is invalid
    // UTF-8 and vanishes whole, while 0x7F, tilde and space are kept.
    for (const Case& c : {Case{"a\tb\rc\nd", "abc\nd"}, Case{std::string("a\0b", 3), "ab"},
                          Case{"a\xFF" "b", "ab"}, Case{"x\xC0\xAFy", "xy"}, Case{"x\xED\xA0\x80y", "xy"},
                          Case{"x\xF4\x90\x80\x80y", "xy"}, Case{"xy\xE6\xBC", "xy"}, Case{"\x7F~ ", "\x7F~ "}}) {
        EXPECT_EQ(MultilineText::cleanText(c.in), c.out) << c.in;
    }
}

} // namespace
} // namespace Qor::PXL::DETAIL
