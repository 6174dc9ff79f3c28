#include "pxl/ResourceFile.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace Qor::PXL {
namespace {

TEST(ResourceFile, ConfinedNames)
{
    const struct {
        const char* name;
        bool confined;
    } cases[] = {
        {"a.png", true},        {"sub/a.png", true},  {"./a.png", true},   {"a..b.png", true},
        {"..a", true},          {"", false},          {"/etc/passwd", false}, {"..", false},
        {"../a", false},        {"a/..", false},      {"a/../b", false},   {"a//../b", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceFile::isConfinedName(c.name), c.confined) << c.name;
    EXPECT_FALSE(ResourceFile::isConfinedName(std::string_view("a\0/../b", 7)));
}

TEST(ResourceFile, EveryResultHasItsOwnText)
{
    std::set<std::string> texts;
    for (int r = 0; r <= int(ResourceFile::eResult::eReadError); ++r)
        texts.insert(toString(ResourceFile::eResult(r)));
    EXPECT_EQ(texts.size(), std::size_t(ResourceFile::eResult::eReadError) + 1);
    EXPECT_EQ(texts.count("unknown"), 0u);
}

} // namespace
} // namespace Qor::PXL
