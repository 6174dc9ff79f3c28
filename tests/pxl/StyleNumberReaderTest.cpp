/*
 * Tests the three number readers on their own. Each reader takes a character range and a value. On
 * success it moves the start past what it read and returns true; otherwise it returns false and
 * leaves the start where it was. consumed turns this into a count of characters taken, or -1, so
 * each case states both where reading stops and the value read. Floats take signs, ".5", "5.",
 * exponents only when digits follow, and inf or infinity. Ints must fit 32 signed bits, and uints
 * refuse any sign.
 */
#include "pxl/StyleNumberReader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace Qor::PXL {
namespace {

/// How much of the text a reader took, -1 when it refused it (and then took nothing).
template <class T, class Reader>
int consumed(const char* text, Reader reader, T& value)
{
    const char* first = text;
    const char* last = text + std::strlen(text);
    // On refusal the start pointer must not have moved; the value is not checked in that case.
    if (!reader(first, last, value)) {
        EXPECT_EQ(first, text) << text;
        return -1;
    }
    return static_cast<int>(first - text);
}

TEST(StyleNumberReader, Floats)
{
    constexpr float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* text;
        int length;
        float value;
    } cases[] = {
        {"10", 2, 10},         {"-2.5px", 4, -2.5f},   {".5", 2, 0.5f},       {"+.5", 3, 0.5f},
        {"5.", 2, 5},          {"1e3", 3, 1000},       {"1E+2;", 4, 100},     {"1e", 1, 1},
        {"1e+", 1, 1},         {"1.e", 2, 1},          {"inf", 3, inf},       {"-INFINITY", 9, -inf},
        {"infin", 3, inf},     {"3.4e38", 6, 3.4e38f}, {"1e-46", 5, 0},       {"0e999999999999", 14, 0},
        {"1e39", -1, 0},       {"-3.5e38", -1, 0},     {"123456789e31", -1, 0}, {".", -1, 0},
        {"-", -1, 0},          {"e5", -1, 0},          {"nan(1)", -1, 0},     {"0.0000000000000000000000000000000000000000000000001", 51, 0},
    };
    for (const auto& c : cases) {
        float value = -1;
        // ASSERT stops at the first wrong length, because the value is compared only after a
        // successful read.
        ASSERT_EQ(consumed(c.text, StyleNumberReader::readFloat, value), c.length) << c.text;
        if (c.length >= 0) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // NaN is checked with isnan because a NaN never compares equal to itself; reading stops before
    // the ";".
    float value = 0;
    EXPECT_EQ(consumed("NaN;", StyleNumberReader::readFloat, value), 3);
    EXPECT_TRUE(std::isnan(value));
}

TEST(StyleNumberReader, Integers)
{
    const struct {
        const char* text;
        int length;
        std::int32_t value;
    } ints[] = {
        {"2147483647", 10, 2147483647}, {"-2147483648", 11, std::numeric_limits<std::int32_t>::min()},
        {"+5", 2, 5},                   {"007x", 3, 7},
        {"2147483648", -1, 0},          {"-2147483649", -1, 0},
        {"-", -1, 0},                   {"x", -1, 0},
    };
    for (const auto& c : ints) {
        std::int32_t value = -1;
        ASSERT_EQ(consumed(c.text, StyleNumberReader::readInt, value), c.length) << c.text;
        if (c.length >= 0) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    const struct {
        const char* text;
        int length;
        std::uint32_t value;
    } uints[] = {
        {"4294967295", 10, 4294967295u}, {"0,", 1, 0}, {"4294967296", -1, 0}, {"+1", -1, 0}, {"-1", -1, 0},
    };
    for (const auto& c : uints) {
        // The "0," case stops at the comma, as the parts inside rgb() are read.
        std::uint32_t value = 7;
        ASSERT_EQ(consumed(c.text, StyleNumberReader::readUInt, value), c.length) << c.text;
        if (c.length >= 0) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
}

} // namespace
} // namespace Qor::PXL
