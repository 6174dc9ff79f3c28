// Feeds arbitrary text to the Info.plist reader: it must never crash, overflow the stack or throw.
#include "platform/cf/InfoPlist.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    (void)platform::cf::parseInfoPlist(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
