/*
 * Tests the UTF conversion and text helpers. fromUTF_filter drops invalid UTF-8 and UTF-16
 * sequences and keeps valid ones. utf_to_utf and utf_to_utf_chseqref convert UTF-8 to UTF-16.
 * fromAscii accepts only plain ASCII. findPosOfSubStringNoCase searches without regard to case and
 * reports byte positions. toUpperCodePoint upper-cases single code points. Most tests are tables
 * of named cases, and each name is printed with its failure.
 */
#include "gp/StringUtil.h"
#include "gp/utf_to_utf.h"

#include <gtest/gtest.h>

namespace {

using Qor::GP::StringUtil;

// Each invalid sequence is removed on its own, and the valid byte right after it is kept. A broken
// lead followed by a new lead keeps the whole new character.
TEST(StringUtil, FilterDropsExactlyTheInvalidSequences)
{
    struct Case {
        const char* what;
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"valid text", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"bad byte", "a\xFF" "b", "ab"},
        {"truncated lead before a valid byte", "a\xE2" "b", "ab"},
        {"truncated three-byte before a valid byte", "a\xE2\x82" "b", "ab"},
        {"truncated lead at the end", "ab\xC3", "ab"},
        {"lone continuation bytes", "a\x80\xBF" "b", "ab"},
        {"overlong slash", "a\xC0\xAF" "b", "ab"},
        {"overlong three-byte", "a\xE0\x80\xAF" "b", "ab"},
        {"surrogate", "a\xED\xA0\x80" "b", "ab"},
        {"above U+10FFFF", "a\xF4\x90\x80\x80" "b", "ab"},
        {"lead followed by a new lead", "\xE2\xC3\xA9", "\xC3\xA9"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::fromUTF_filter<char>(c.input), c.expected) << c.what;
}

TEST(StringUtil, Utf16ConversionsInBothDirections)
{
    struct Case {
        const char* what;
        std::string utf8;
        std::u16string utf16;
    };
    const Case cases[] = {
        {"ascii", "abc", u"abc"},
        {"two and three bytes", "\xC3\xA9\xE2\x82\xAC", u"\u00E9\u20AC"},
        {"above U+FFFF", "\xF0\x9F\x98\x80", std::u16string{0xD83D, 0xDE00}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The extra parentheses keep the commas between template arguments from splitting the
        // macro's arguments.
        EXPECT_EQ((Qor::GP::details::utf_to_utf<char16_t, char, true>::apply(c.utf8)), c.utf16);
        EXPECT_EQ(StringUtil::fromUTF_filter<char16_t>(c.utf16), c.utf8);
        EXPECT_EQ(StringUtil::fromUTF<char16_t>(c.utf16.data(), c.utf16.size()), c.utf8);
        const auto owned = Qor::GP::utf_to_utf_chseqref<char16_t, char>(c.utf8);
        // sequence().view() exposes the converted UTF-16 text that the returned object holds.
        EXPECT_EQ(std::u16string(owned.sequence().view()), c.utf16);
    }

    struct Bad {
        const char* what;
        std::u16string utf16;
        std::string utf8;
    };
    // Unpaired surrogates are dropped. A lone lead before a complete pair loses only itself, and a
    // lead at the very end is dropped as well.
    const Bad bad[] = {
        {"unpaired lead surrogate", std::u16string{'a', 0xD800, 'b'}, "ab"},
        {"unpaired trail surrogate", std::u16string{'a', 0xDC00, 'b'}, "ab"},
        {"lead before a full pair", std::u16string{0xD800, 0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {"lead at the end", std::u16string{'a', 0xD83D}, "a"},
    };
    for (const auto& c : bad)
        EXPECT_EQ(StringUtil::fromUTF_filter<char16_t>(c.utf16), c.utf8) << c.what;
    // The UTF-8 to UTF-16 direction drops an invalid byte in the same way.
    EXPECT_EQ((Qor::GP::details::utf_to_utf<char16_t, char, true>::apply(std::string("a\xE2" "b"))), u"ab");
    // A null pointer with a nonzero length gives an empty string.
    EXPECT_EQ(StringUtil::fromUTF<char16_t>(nullptr, 3), "");
}

// Any byte outside plain ASCII, including an embedded NUL, empties the whole result instead of
// being filtered out.
TEST(StringUtil, FromAsciiKeepsOnlyPlainAscii)
{
    EXPECT_EQ(StringUtil::fromAscii("Plain text 123!"), "Plain text 123!");
    EXPECT_EQ(StringUtil::fromAscii("caf\xC3"), "");
    EXPECT_EQ(StringUtil::fromAscii(std::string("a\0b", 3)), "");
    EXPECT_EQ(StringUtil::fromAscii(""), "");
}

// Start and result are byte offsets. "UPDATE" is found at 9 in "Firmware Updater", and starting at
// 10 misses it. An empty needle is found at a start below the length but not at the length. After
// the two-byte "éé", "X" matches at byte 4.
TEST(StringUtil, FindsSubStringsWithoutRegardToCase)
{
    constexpr auto npos = std::string::npos;
    struct Case {
        const char* what;
        std::string text;
        std::string sub;
        std::size_t start;
        std::size_t expected;
    };
    const Case cases[] = {
        {"upper needle in mixed text", "Firmware Updater", "UPDATE", 0, 9},
        {"started on the hit", "Firmware Updater", "update", 9, 9},
        {"started one past the hit", "Firmware Updater", "update", 10, npos},
        {"empty needle", "abc", "", 1, 1},
        {"start at the length", "abc", "", 3, npos},
        {"start beyond the length", "abc", "a", 10, npos},
        {"accented letters", "Caf\xC3\xA9 cr\xC3\xA8me", "\xC3\x89 CR\xC3\x88", 0, 3},
        {"text ends first", "abc", "bcd", 0, npos},
        {"absent", "abc", "x", 0, npos},
        {"byte position after multibyte text", "\xC3\xA9\xC3\xA9x", "X", 0, 4},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringUtil::findPosOfSubStringNoCase(c.text, c.sub, c.start), c.expected) << c.what;
}

// Covers an ASCII letter, an accented Latin letter and a digit, which stays unchanged.
TEST(StringUtil, UpperCaseWorksWithoutTheUsLocale)
{
    EXPECT_EQ(Qor::GP::DETAIL::toUpperCodePoint(U'a'), U'A');
    EXPECT_EQ(Qor::GP::DETAIL::toUpperCodePoint(U'\u00E9'), U'\u00C9');
    EXPECT_EQ(Qor::GP::DETAIL::toUpperCodePoint(U'1'), U'1');
}

} // namespace
