/*
 * Builds the message shown when a device was found but could not be opened for lack of permission,
 * and writes it to standard error and the system log. The device gets a model name only when its
 * vendor is the maker's and a table row matches its product id with the low four bits cleared.
 */
#include "hardware/OpenDeniedReport.h"

#include "hardware/USBDeviceDB.h"

#include "platform/sys/SystemLog.h"

#include <cstdio>

namespace Qor::HDK2 {
namespace {

// A keyboard in update mode has its normal product id with the low four bits set to 2.
constexpr std::uint16_t s_uModelMask = 0xFFF0;
// Example: 0x1742 & 0xFFF0 = 0x1740 picks the Vessa49 row, and 0x1742 & 0x000F = 2 adds "in update
// mode".
constexpr std::uint16_t s_uUpdateModeBits = 0x2;

std::string deviceName(const platform::iokit::DeviceIds& ids)
{
    if (ids.vendorId == USBDeviceDB::QorVendorID)
        for (const USBDeviceDB::Entry& row : USBDeviceDB::devices)
            if (row.productId != 0 && row.productId == (ids.productId & s_uModelMask) && !row.names.empty()) {
                std::string name = std::string("a ") + row.names.front() + " keyboard";
                if ((ids.productId & ~s_uModelMask) == s_uUpdateModeBits)
                    name += " in update mode";
                return name;
            }
    return "a USB device";
}

} // namespace

std::string OpenDeniedReport::text(const platform::iokit::DeviceIds& ids)
{
    char usb[32];
    // %04x pads to four lowercase hex digits, so product 0x1742 prints as 1742, and the text fits
    // the buffer.
    std::snprintf(usb, sizeof usb, " (USB %04x:%04x)", ids.vendorId, ids.productId);
    return "Found " + deviceName(ids) + usb +
           ", but it could not be opened: this user has no permission to use it (privilege violation). Install "
           "the udev rule " +
           s_udevRuleName + " in /etc/udev/rules.d (the commands are in the rule's header), then unplug the "
                            "keyboard and plug it in again.";
}

void OpenDeniedReport::report(const platform::iokit::DeviceIds& ids)
{
    const std::string line = text(ids);
    std::fprintf(stderr, "%s\n", line.c_str());
    platform::sys::writeSystemLog(platform::sys::LogPriority::Error, line);
}

} // namespace Qor::HDK2
