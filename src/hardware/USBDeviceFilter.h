#pragma once

#include "hardware/USBDeviceInfo.h"
#include "hardware/USBDeviceOSHandle.h"

#include <cstdint>
#include <string>

namespace Qor::HDK2 {

/// How a device is found and how its identity is read (the numbers are the interface).
enum eUSBDeviceType : std::uint32_t {
    eUSBDeviceTypeUSB = 0,     ///< a plain USB device ("IOUSBDevice")
    eUSBDeviceTypeFX2 = 1,     ///< a device of the maker's audio kernel driver
    eUSBDeviceTypeHID = 2,     ///< a HID device ("IOHIDDevice"), identity from its properties
    eUSBDeviceTypeVendor = 3,  ///< a USB device reached through a vendor-specific interface
};

/// What a search looks for; 0 identifiers match anything. Copied by value.
struct USBDeviceFilter {
    USBDeviceFilter(eUSBDeviceType type, const char* guid, const char* className, std::uint16_t vendorId,
                    std::uint16_t productId);
    USBDeviceFilter(eUSBDeviceType type, const std::string& guid, const char* className, std::uint16_t vendorId,
                    std::uint16_t productId);

    eUSBDeviceType type = eUSBDeviceTypeUSB;
    std::string guid;
    std::string className;
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;

    /// The identity of a device this filter found, read the way its type says.
    bool getDeviceInfoForOSHandle(const USBDeviceOSHandle& handle, USBDeviceInfo& info, bool withStrings) const;

    bool operator==(const USBDeviceFilter&) const = default;
};

} // namespace Qor::HDK2
