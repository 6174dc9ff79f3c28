/*
 * Finds USB HID devices through sysfs alone and fills HidProperties. list resolves each hidraw
 * node to its HID device folder. read parses that folder's uevent for the bus, vendor, product and
 * unique id, then climbs two levels to the USB device for the release number and strings.
 */
#include "platform/iokit/libusb/SysfsHidReader.h"

#include "platform/iokit/libusb/SysfsAttribute.h"

#include <boost/locale/encoding_utf.hpp>

#include <algorithm>
#include <fstream>
#include <system_error>

namespace platform::iokit {
namespace {

namespace fs = std::filesystem;

std::u16string toUtf16(const std::string& text)
{
    // Invalid UTF-8 sequences are skipped rather than failing the conversion.
    return boost::locale::conv::utf_to_utf<char16_t>(text.data(), text.data() + text.size(), boost::locale::conv::skip);
}

} // namespace

SysfsHidReader::SysfsHidReader(fs::path sysfsRoot) : m_root(std::move(sysfsRoot)) {}

std::vector<std::string> SysfsHidReader::list() const
{
    std::vector<std::string> devices;
    std::error_code error;
    // A missing hidraw folder sets error and leaves the loop empty. canonical clears error on
    // success, so one failed node does not hide the next.
    for (const auto& node : fs::directory_iterator(m_root / "class" / "hidraw", error)) {
        const fs::path device = fs::canonical(node.path() / "device", error);
        if (!error)
            devices.push_back(device.string());
    }
    // Sorting gives a stable order and lets unique drop a device reached through more than one
    // hidraw node.
    std::sort(devices.begin(), devices.end());
    devices.erase(std::unique(devices.begin(), devices.end()), devices.end());
    return devices;
}

std::optional<HidProperties> SysfsHidReader::read(const std::string& hidDevice) const
{
    std::ifstream uevent(fs::path(hidDevice) / "uevent");
    if (!uevent)
        return std::nullopt;
    HidProperties properties;
    bool usb = false;
    for (std::string line; std::getline(uevent, line);) {
        if (line.rfind("HID_ID=", 0) == 0) {
            // HID_ID=0003:00007E57:00001740 (bus, vendor, product)
            const std::string_view id = std::string_view(line).substr(7);
            // The id has four hex digits, a colon, eight digits, a colon and eight digits: 22
            // characters, with the colons at 4 and 13.
            if (id.size() != 22 || id[4] != ':' || id[13] != ':')
                return std::nullopt;
            const auto bus = parseSysfsNumber(id.substr(0, 4), 16);
            const auto vendor = parseSysfsNumber(id.substr(5, 8), 16);
            const auto product = parseSysfsNumber(id.substr(14, 8), 16);
            if (!bus || !vendor || !product || *vendor > 0xFFFF || *product > 0xFFFF)
                return std::nullopt;
            // Bus 3 is USB; any other bus leaves usb false, and the device is refused below.
            usb = *bus == 0x0003;
            properties.vendorId = static_cast<std::uint16_t>(*vendor);
            properties.productId = static_cast<std::uint16_t>(*product);
        } else if (line.rfind("HID_UNIQ=", 0) == 0 && line.size() > 9) {
            properties.serialNumber = toUtf16(line.substr(9));
        }
    }
    if (!usb)
        return std::nullopt;
    // hid device -> USB interface -> USB device
    const fs::path usbDevice = fs::path(hidDevice).parent_path().parent_path();
    if (const auto bcd = readSysfsAttribute(usbDevice / "bcdDevice")) {
        if (const auto value = parseSysfsNumber(*bcd, 16); value && *value <= 0xFFFF)
            properties.versionNumber = static_cast<std::uint16_t>(*value);
    }
    if (const auto text = readSysfsAttribute(usbDevice / "manufacturer"))
        properties.manufacturer = toUtf16(*text);
    if (const auto text = readSysfsAttribute(usbDevice / "product"))
        properties.product = toUtf16(*text);
    // A HID_UNIQ value from the uevent takes precedence over the USB serial attribute.
    if (!properties.serialNumber) {
        if (const auto text = readSysfsAttribute(usbDevice / "serial"))
            properties.serialNumber = toUtf16(*text);
    }
    return properties;
}

} // namespace platform::iokit
