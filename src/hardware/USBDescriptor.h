#pragma once

#include <cstdint>

namespace Qor::HDK2::USB {

/// The first two bytes of every USB descriptor.
struct DescriptorHeader {
    std::uint8_t bLength = 0;
    std::uint8_t bDescriptorType = 0;
};
static_assert(sizeof(DescriptorHeader) == 2 && alignof(DescriptorHeader) == 1);

namespace Descriptor {

/// The descriptor after `current` in a block, or null at the end or on a broken length.
/// `remaining` counts the bytes from `current` to the end of the block and is updated.
/// Anything returned has at least its two header bytes inside the block.
const DescriptorHeader* getNext(const DescriptorHeader* current, std::uint32_t& remaining);

} // namespace Descriptor

} // namespace Qor::HDK2::USB
