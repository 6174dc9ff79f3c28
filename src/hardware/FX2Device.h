#pragma once

#include "hardware/USBDeviceInfo.h"
#include "hardware/USBDeviceOSHandle.h"

#include <cstdint>

namespace Qor::HDK2 {

/// The reply of the maker's audio kernel driver to its device-information call (110 bytes).
struct OstraUSBDeviceInfo {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    char serialNumber[33] = {};
    char product[33] = {};
    char manufacturer[33] = {};
    std::uint8_t unused1 = 0;
    std::uint16_t version = 0;
    std::uint8_t unused2[4] = {};
};
static_assert(sizeof(OstraUSBDeviceInfo) == 110);

/// Devices of the maker's audio kernel driver, whose identity comes from the driver's user
/// client. That driver does not exist on Linux, so no such device is ever read here.
class FX2Device {
public:
    static bool getDeviceInfoForOSHandle(const USBDeviceOSHandle& handle, USBDeviceInfo& info, bool withStrings);
};

} // namespace Qor::HDK2
