/*
 * Tests reading resource files. Names count as confined when they are relative and non-empty, and
 * have no ".." segment or embedded NUL. Every result code must have its own text. The bytes read
 * can be shared and outlive their stream. A file whose reported size is smaller than its content
 * is either read whole or refused by the size limit.
 */
#include "pxl/ResourceFile.h"

#include "support/TempDir.h"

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
    // The explicit length keeps the NUL inside the view, so the name still carries its "/../" part
    // and must be refused.
    EXPECT_FALSE(ResourceFile::isConfinedName(std::string_view("a\0/../b", 7)));
}

TEST(ResourceFile, EveryResultHasItsOwnText)
{
    std::set<std::string> texts;
    // Walks each enumerator from 0 up to eReadError, treating eReadError as the last value and the
    // values as contiguous.
    for (int r = 0; r <= int(ResourceFile::eResult::eReadError); ++r)
        texts.insert(toString(ResourceFile::eResult(r)));
    // A set drops duplicates, so its size equals the number of results only if each text is
    // distinct.
    EXPECT_EQ(texts.size(), std::size_t(ResourceFile::eResult::eReadError) + 1);
    EXPECT_EQ(texts.count("unknown"), 0u);
}

TEST(ResourceFile, TheBytesReadAreSharedAndOutliveTheStream)
{
    // A font made of a skin file keeps the bytes read, not a second copy of them.
    testing_support::TempDir dir;
    const std::vector<std::uint8_t> content = {'s', 'k', 'i', 'n', 0, 1};
    ResourceFile::eResult result = ResourceFile::eResult::eReadError;
    auto stream = ResourceFile::read(dir.write("fonts/a.ttf", content), 1024, result);
    ASSERT_TRUE(stream);
    EXPECT_EQ(result, ResourceFile::eResult::eOk);
    auto shared = stream->getStorage()->shareBytes();
    ASSERT_TRUE(shared);
    // Dropping the stream before the comparison shows that the shared bytes stay alive on their
    // own.
    stream.reset();
    EXPECT_EQ(std::vector<std::uint8_t>(shared->data(), shared->data() + shared->size()), content);
}

TEST(ResourceFile, AFileLargerThanItsSizeSaysIsReadWholeOrRefused)
{
    // A kernel file says 0 bytes and has more: the reader grows its buffer, keeping what it read.
    const boost::filesystem::path file = "/proc/self/mountinfo";
    ResourceFile::eResult result = ResourceFile::eResult::eReadError;
    // A 1 MiB limit leaves room for the whole file, however small its reported size is.
    const auto stream = ResourceFile::read(file, 1u << 20, result);
    ASSERT_TRUE(stream);
    EXPECT_EQ(result, ResourceFile::eResult::eOk);
    const auto bytes = stream->getStorage()->shareBytes();
    ASSERT_TRUE(bytes);
    ASSERT_GT(bytes->size(), 64u);
    const auto plain = testing_support::readFileIfPresent(file);
    ASSERT_TRUE(plain);
    EXPECT_TRUE(std::vector<std::uint8_t>(bytes->data(), bytes->data() + bytes->size()) == *plain)
        << "what a plain read of the file gives";

    // An 8-byte limit is below the more than 64 bytes read above, so the same file is now refused
    // as too large.
    EXPECT_FALSE(ResourceFile::read(file, 8, result));
    EXPECT_EQ(result, ResourceFile::eResult::eTooLarge);
}

} // namespace
} // namespace Qor::PXL
