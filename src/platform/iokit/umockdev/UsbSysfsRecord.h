#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace platform::iokit {

/// One USB device as umockdev describes it: its sysfs attributes, udev properties and node,
/// in umockdev's text format, as the kernel would show them after enumerating the device.
struct UsbSysfsRecord {
    std::string devpath;  ///< below /sys, e.g. "/devices/platform/sim_hcd.0/usb1/1-1"
    std::string devnode;  ///< e.g. "/dev/bus/usb/001/002"
    std::string text;

    /// Bus `bus`'s root hub (address 1).
    static UsbSysfsRecord rootHub(std::uint8_t bus);
    /// A device on port `port` of the root hub. `descriptors` are the device descriptor
    /// followed by the configuration block, as the device sent them.
    static UsbSysfsRecord device(std::uint8_t bus, std::uint8_t port, std::uint8_t address,
                                 std::span<const std::uint8_t> descriptors);
};

} // namespace platform::iokit
