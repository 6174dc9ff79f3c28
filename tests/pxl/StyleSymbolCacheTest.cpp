// The per-text name cache against the intern table it stands in front of.
#include "pxl/StyleSymbolCache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qor::PXL {
namespace {

TEST(StyleSymbolCache, GivesTheInternedSymbolOfEveryName)
{
    // Every length the hash reads differently (under 4, 4 to 7, 8, beyond 8, several words),
    // and names that differ only in their first, middle or last byte.
    std::vector<std::string> names = {"a", "ab", "abc", "abcd", "abcde", "abcdefg", "abcdefgh", "abcdefghi",
                                      "background-color", "background-colour", "Xackground-color",
                                      "backgroundXcolor", "a-rather-long-property-name-of-many-words"};
    // Enough names to make the table grow several times.
    for (int i = 0; i < 3000; ++i)
        names.push_back(std::string("n").append(std::to_string(i)));
    StyleSymbolCache cache;
    for (const auto& name : names)
        ASSERT_EQ(cache.get(name), qor::symbol(name)) << name;
    // Asked again, from other storage holding the same bytes.
    for (const auto& name : names) {
        const std::string copy = name;
        ASSERT_EQ(cache.get(copy), qor::symbol(name)) << name;
    }
    EXPECT_EQ(cache.get({}), qor::get_empty_symbol());
    cache.clear();
    EXPECT_EQ(cache.get("abc"), qor::symbol(std::string("abc")));
}

// A symbol taken from the cache stays good while later names make the table grow, as when one
// call gets a compound's class and then its id.
TEST(StyleSymbolCache, ASymbolOutlivesTheTableGrowing)
{
    StyleSymbolCache cache;
    const qor::symbol& first = cache.get("first");
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i)
        names.push_back(std::string("n").append(std::to_string(i)));
    for (const auto& name : names)
        static_cast<void>(cache.get(name));
    EXPECT_EQ(first.string(), "first");
}

} // namespace
} // namespace Qor::PXL
