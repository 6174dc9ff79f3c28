/*
 * Tests FormatApply and BasicFormat, which feed their arguments into a boost::format and return
 * the resulting string. It covers printf-style and numbered placeholders, and formats with too few
 * or too many arguments, no placeholder, broken syntax or a null pointer, all of which must return
 * text and never throw.
 */
#include "gp/Format.h"

#include <gtest/gtest.h>

namespace {

using Qor::GP::DETAIL::BasicFormat;
using Qor::GP::DETAIL::FormatApply;

TEST(Format, NumberedAndPrintfPlaceholders)
{
    EXPECT_EQ(FormatApply<char>::apply(boost::format("%d.%d.%d"), 0, 4, 1), "0.4.1");
    EXPECT_EQ(FormatApply<char>::apply(boost::format("%1% of %2%"), std::string("a"), std::string("b")), "a of b");
    EXPECT_EQ(FormatApply<char>::apply(boost::format("%1% (%2%): %3%"), std::string("x"), -2, std::string("y")),
              "x (-2): y");
    EXPECT_EQ(BasicFormat<char>("S%u", 11u), "S11");
    // A numbered placeholder can be filled more than once from one argument.
    EXPECT_EQ(BasicFormat<char>("%1% and again %1%", std::string("twice")), "twice and again twice");
}

TEST(Format, WrongArgumentCountsAndBadFormatsNeverThrow)
{
    struct Case {
        const char* what;
        std::string result;
        std::string expected;
    };
    // The results are computed while the array is built, so any throw would fail the test before
    // the loop compares them.
    const Case cases[] = {
        {"missing argument", FormatApply<char>::apply(boost::format("%1%-%2%"), 1), "1-"},
        {"surplus argument", FormatApply<char>::apply(boost::format("%1%"), 1, 2, 3), "1"},
        {"no placeholder", BasicFormat<char>("plain", 5), "plain"},
        {"malformed format", BasicFormat<char>("100%", 5), "100%"},
        {"bad numbered directive", BasicFormat<char>("%1", std::string("x")), "%1"},
        {"null format", BasicFormat<char>(static_cast<const char*>(nullptr), 1), ""},
    };
    // A missing argument leaves its place empty and surplus arguments are dropped. A broken format
    // comes back as written, and a null format gives an empty string.
    for (const auto& c : cases)
        EXPECT_EQ(c.result, c.expected) << c.what;
}

} // namespace
