#include "hardware/USBDescriptor.h"

#include <cstdio>

namespace Qor::HDK2::USB::Descriptor {

const DescriptorHeader* getNext(const DescriptorHeader* current, std::uint32_t& remaining)
{
    if (current == nullptr)
        return nullptr;
    // A length below the header's own two bytes would make the walk stand still or let the
    // caller read the type byte past the block.
    if (current->bLength < sizeof(DescriptorHeader) || current->bLength > remaining) {
        std::printf("invalid descriptor size: pStart->bLength = %d, uRemainingSize = %d\n", current->bLength,
                    static_cast<int>(remaining));
        return nullptr;
    }
    remaining -= current->bLength;
    if (remaining == 0)
        return nullptr;
    const auto* next = reinterpret_cast<const DescriptorHeader*>(reinterpret_cast<const std::uint8_t*>(current) +
                                                                 current->bLength);
    if (remaining < sizeof(DescriptorHeader) || next->bLength > remaining) {
        std::printf("invalid descriptor size: pNext->bLength = %d, uRemainingSize = %d\n", next->bLength,
                    static_cast<int>(remaining));
        remaining = 0;
        return nullptr;
    }
    return next;
}

} // namespace Qor::HDK2::USB::Descriptor
