#pragma once

#include <cstdint>
#include <string>

namespace Qor::HDK2 {

/// The identity of a USB device: descriptor identifiers and the texts of its strings (UTF-8,
/// empty when the device has no such string or it cannot be read).
struct USBDeviceInfo {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t bcdDevice = 0;
    std::string manufacturer;
    std::string product;
    std::string serialNumber;

    bool operator==(const USBDeviceInfo&) const = default;
};

} // namespace Qor::HDK2
