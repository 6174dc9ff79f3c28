// Lines of positions, asked in any order: the answer never depends on the line asked before.
#include "pxl/StyleLineIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Qor::PXL {
namespace {

TEST(StyleLineIndex, LinesDoNotDependOnTheOrderTheyAreAskedIn)
{
    const std::string text = "a\nbc\r\n\r\nd\re\n\n\rfgh\r\nlast";
    // The plain count: a line starts after every LF, every CR LF and every lone CR.
    std::vector<std::uint32_t> expected;
    std::uint32_t line = 1;
    for (std::size_t k = 0; k <= text.size(); ++k) {
        expected.push_back(line);
        if (k < text.size() && (text[k] == '\n' || (text[k] == '\r' && (k + 1 == text.size() || text[k + 1] != '\n'))))
            ++line;
    }
    const char* first = text.data();
    const std::size_t size = text.size();
    std::vector<std::size_t> forward, backward, scattered, repeated;
    for (std::size_t k = 0; k <= size; ++k) {
        forward.push_back(k);
        backward.push_back(size - k);
        scattered.push_back(k * 7 % (size + 1));
        repeated.insert(repeated.end(), {k, k, k / 2});
    }
    for (const auto* order : {&forward, &backward, &scattered, &repeated}) {
        const StyleLineIndex index(first, first + size);
        for (const std::size_t k : *order)
            ASSERT_EQ(index.lineAt(first + k), expected[k]) << "position " << k;
    }
}

} // namespace
} // namespace Qor::PXL
