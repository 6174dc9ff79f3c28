/*
 * Walks byte blocks of USB descriptors with getNext and checks where the walk stops and what is
 * printed when a length is broken.
 */
#include "hardware/USBDescriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Qor::HDK2::USB::DescriptorHeader;
namespace Descriptor = Qor::HDK2::USB::Descriptor;

struct Walk {
    std::vector<std::uint8_t> types;  // of every descriptor reached, the first included
    std::string output;
};

Walk walk(const std::vector<std::uint8_t>& block)
{
    Walk result;
    testing::internal::CaptureStdout();
    std::uint32_t remaining = static_cast<std::uint32_t>(block.size());
    const auto* d = reinterpret_cast<const DescriptorHeader*>(block.data());
    // The type is recorded before each step, so a descriptor that getNext rejects as a start still
    // appears in the list. The guard stops a walk that would otherwise never end.
    for (int guard = 0; d != nullptr && guard < 100; ++guard) {
        result.types.push_back(d->bDescriptorType);
        d = Descriptor::getNext(d, remaining);
    }
    result.output = testing::internal::GetCapturedStdout();
    return result;
}

TEST(USBDescriptor, WalkStopsAtTheEndAndAtEveryBrokenLength)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> block;
        std::vector<std::uint8_t> types;
        std::string output;
    };
    // In "ends exactly", the lengths 3, 2 and 2 add up to the seven bytes, so the walk reaches
    // three types and stops with no output. A next descriptor that is longer than what is left, or
    // that sits on the last single byte, is refused at once. A length of zero or one with room
    // left is returned, then refused on the following call when it is used as a start.
    const Case cases[] = {
        {"ends exactly", {3, 2, 0, 2, 4, 2, 7}, {2, 4, 7}, ""},
        {"first too long", {9, 2, 0}, {2}, "invalid descriptor size: pStart->bLength = 9, uRemainingSize = 3\n"},
        {"next too long", {2, 2, 5, 4, 0}, {2}, "invalid descriptor size: pNext->bLength = 5, uRemainingSize = 3\n"},
        {"zero length in the middle", {2, 2, 0, 4, 2, 5}, {2, 4},
         "invalid descriptor size: pStart->bLength = 0, uRemainingSize = 4\n"},
        // One byte left cannot hold a header: the type byte would lie past the block.
        {"length one at the end", {2, 2, 1}, {2}, "invalid descriptor size: pNext->bLength = 1, uRemainingSize = 1\n"},
        {"length one in the middle", {2, 2, 1, 4, 2, 5}, {2, 4},
         "invalid descriptor size: pStart->bLength = 1, uRemainingSize = 4\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Walk w = walk(c.block);
        EXPECT_EQ(w.types, c.types);
        EXPECT_EQ(w.output, c.output);
    }
}

TEST(USBDescriptor, NullGivesNullAndKeepsRemaining)
{
    std::uint32_t remaining = 7;
    EXPECT_EQ(Descriptor::getNext(nullptr, remaining), nullptr);
    // remaining is left unchanged when there is no descriptor.
    EXPECT_EQ(remaining, 7u);
}

} // namespace
