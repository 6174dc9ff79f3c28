/*
 * Checks that CommandLineCopy keeps its own copy of an argument list. All strings sit in one
 * buffer, each followed by its NUL, and the argv array ends in a null entry. Assigning again
 * replaces the earlier copy.
 */
#include "updater/CommandLineCopy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(CommandLineCopyTest, CopiesEachArgumentWithItsNulAndEndsWithANullEntry)
{
    // Rows cover one argument, empty strings between and at the end, and an empty list whose argc
    // is 0.
    const std::vector<std::vector<const char*>> rows = {
        {"prog"},
        {"prog", "", "x"},
        {"/usr/bin/VessaUpdater", "--flag", "", ""},
        {},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.size());
        Qor::CommandLineCopy copy;
        copy.assign(int(row.size()), row.data());
        ASSERT_EQ(copy.argc(), int(row.size()));
        char** argv = copy.argv();
        for (std::size_t i = 0; i < row.size(); ++i) {
            ASSERT_NE(argv[i], nullptr);
            EXPECT_NE(argv[i], row[i]);  // a copy, not the caller's storage
            EXPECT_EQ(std::string(argv[i]), row[i]);
            if (i > 0) {  // one buffer: each argument right after the previous one's NUL
                // For "prog", "", "x": the empty string starts 5 bytes after "prog" and "x" 1 byte
                // after that.
                EXPECT_EQ(argv[i], argv[i - 1] + std::string(row[i - 1]).size() + 1);
            }
        }
        EXPECT_EQ(argv[row.size()], nullptr);
    }
}

TEST(CommandLineCopyTest, AReassignReplacesTheCopy)
{
    Qor::CommandLineCopy copy;
    const char* first[] = {"a", "b", "c"};
    copy.assign(3, first);
    const char* second[] = {"prog"};
    // The second, shorter list must fully replace the first, down to its null end entry.
    copy.assign(1, second);
    EXPECT_EQ(copy.argc(), 1);
    EXPECT_STREQ(copy.argv()[0], "prog");
    EXPECT_EQ(copy.argv()[1], nullptr);
}

} // namespace
