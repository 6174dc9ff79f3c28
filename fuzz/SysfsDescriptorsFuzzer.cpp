// The kernel's cached descriptors, as any device may have made them: a block is found or
// refused, never read outside the input.
// Input: one byte of block index, then the "descriptors" file.
#include "platform/iokit/libusb/SysfsUsbDescriptors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const auto block = platform::iokit::SysfsUsbDescriptors::configBlockOf(file, data[0] % 4);
    if (block && (block->size() < 4 || block->size() > file.size() || (*block)[1] != 2))
        std::abort();
    return 0;
}
