/*
 * Checks the text form of UUIDs: the default one is all zeros, and random ones have the version 4
 * layout and do not repeat.
 */
#include "gp/UUID.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(UUID, DefaultIsAllZero)
{
    EXPECT_EQ(Qor::GP::UUID().toString(), "00000000-0000-0000-0000-000000000000");
}

TEST(UUID, RandomOnesAreVersionFourAndDistinct)
{
    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string text = Qor::GP::UUID::generateRandom().toString();
        ASSERT_EQ(text.size(), 36u);
        for (std::size_t k = 0; k < text.size(); ++k) {
            // Dashes sit at the 8-4-4-4-12 group boundaries; every other character is a lowercase
            // hex digit.
            if (k == 8 || k == 13 || k == 18 || k == 23)
                ASSERT_EQ(text[k], '-') << text;
            else
                ASSERT_NE(std::string("0123456789abcdef").find(text[k]), std::string::npos) << text;
        }
        // Position 14 holds the version digit and position 19 the variant digit, which must be one
        // of 8, 9, a or b.
        EXPECT_EQ(text[14], '4') << text;
        EXPECT_NE(std::string("89ab").find(text[19]), std::string::npos) << text;
        seen.insert(text);
    }
    // A set of 1000 entries means no two of the generated texts were equal.
    EXPECT_EQ(seen.size(), 1000u);
}

} // namespace
