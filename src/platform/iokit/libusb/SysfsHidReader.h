#pragma once

#include "platform/iokit/UsbTypes.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace platform::iokit {

/// Reads the USB HID devices the kernel exposes as hidraw nodes: the identity from the HID
/// device's uevent (HID_ID, HID_UNIQ) and the release number and strings from the USB device
/// above it. No library is needed and nothing is opened.
class SysfsHidReader {
public:
    explicit SysfsHidReader(std::filesystem::path sysfsRoot = "/sys");

    /// The HID device folders of the present hidraw nodes (resolved paths), in name order.
    std::vector<std::string> list() const;
    /// The properties of a folder list() gave; none when it is gone or not a USB HID device.
    std::optional<HidProperties> read(const std::string& hidDevice) const;

private:
    std::filesystem::path m_root;
};

} // namespace platform::iokit
