#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace platform::iokit {

/// A found device (or HID service) as the backend names it: a plain number, never reused
/// within a process, valid while someone holds a reference to it.
using ServiceId = std::uint32_t;

/// IOKit's class of plain USB devices and of HID services.
inline constexpr const char* kUsbDeviceClass = "IOUSBDevice";
inline constexpr const char* kHidDeviceClass = "IOHIDDevice";

/// The identifiers of a device descriptor, as cached by the host (no I/O).
struct DeviceIds {
    std::uint16_t vendorId = 0;
    std::uint16_t productId = 0;
    std::uint16_t bcdDevice = 0;

    bool operator==(const DeviceIds&) const = default;
};

/// The setup stage of a control transfer on endpoint 0.
struct SetupPacket {
    std::uint8_t bmRequestType = 0;
    std::uint8_t bRequest = 0;
    std::uint16_t wValue = 0;
    std::uint16_t wIndex = 0;
    std::uint16_t wLength = 0;

    bool isDeviceToHost() const { return (bmRequestType & 0x80) != 0; }
    /// Recipient "interface" (standard, class or vendor type).
    bool isInterfaceRecipient() const { return (bmRequestType & 0x1F) == 0x01; }
    bool operator==(const SetupPacket&) const = default;
};

/// The properties of a HID service that the device library reads; each only when present.
struct HidProperties {
    std::optional<std::uint16_t> vendorId;
    std::optional<std::uint16_t> productId;
    std::optional<std::uint16_t> versionNumber;
    std::optional<std::u16string> manufacturer;
    std::optional<std::u16string> product;
    std::optional<std::u16string> serialNumber;
};

} // namespace platform::iokit
