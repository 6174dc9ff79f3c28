/*
 * Builds umockdev text records for a bus's root hub and for devices on its ports, deriving udev
 * properties and sysfs attributes from raw descriptor bytes. makeRecord reads the 18-byte device
 * descriptor at the front and the configuration block after it. It writes a P: path line, an N:
 * node line, E: properties, A: attributes and an H: hex dump of every descriptor byte. Both
 * builders share one controller path, so each device sits below its bus's root hub directory.
 */
#include "platform/iokit/umockdev/UsbSysfsRecord.h"

#include <cstdio>
#include <vector>

namespace platform::iokit {
namespace {

constexpr const char* kControllerPath = "/devices/platform/sim_hcd.0";

template <typename... Args>
std::string format(const char* pattern, Args... args)
{
    // snprintf cuts any output to fit the 64-byte buffer, terminator included.
    char text[64];
    std::snprintf(text, sizeof text, pattern, args...);
    return text;
}

unsigned byteAt(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return offset < bytes.size() ? bytes[offset] : 0;
}

// Little-endian, as USB descriptor fields are: bytes 0x34 then 0x12 give 0x1234. Bytes past the
// end count as 0.
unsigned wordAt(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return byteAt(bytes, offset) | (byteAt(bytes, offset + 1) << 8);
}

/// The record of a device. Fields the kernel takes from the descriptors read as 0 when the
/// descriptors are too short to hold them.
UsbSysfsRecord makeRecord(std::uint8_t bus, std::uint8_t address, std::string devpath, const std::string& portPath,
                          std::span<const std::uint8_t> d, const char* speed)
{
    UsbSysfsRecord record;
    record.devpath = std::move(devpath);
    // For bus 1 and address 2 this is "bus/usb/001/002", the relative name used on the N: line.
    // devnode gets the "/dev/" prefix.
    const std::string node = format("bus/usb/%03u/%03u", bus, address);
    record.devnode = "/dev/" + node;
    // Everything after the 18-byte device descriptor is the configuration block. With nothing
    // more, config is empty and its fields read 0.
    const std::span<const std::uint8_t> config = d.size() > 18 ? d.subspan(18) : std::span<const std::uint8_t>{};

    std::string& t = record.text;
    const auto property = [&t](const char* name, const std::string& value) { t += std::string("E: ") + name + "=" + value + "\n"; };
    // Sysfs attributes end in a newline, written "\n" in the record.
    const auto attribute = [&t](const char* name, const std::string& value) { t += std::string("A: ") + name + "=" + value + "\\n\n"; };

    t += "P: " + record.devpath + "\n";
    t += "N: " + node + "\n";
    property("DEVNAME", record.devnode);
    property("DEVTYPE", "usb_device");
    property("DRIVER", "usb");
    property("SUBSYSTEM", "usb");
    property("PRODUCT", format("%x/%x/%x", wordAt(d, 8), wordAt(d, 10), wordAt(d, 12)));
    property("TYPE", format("%u/%u/%u", byteAt(d, 4), byteAt(d, 5), byteAt(d, 6)));
    property("BUSNUM", format("%03u", bus));
    property("DEVNUM", format("%03u", address));
    property("MAJOR", "189");
    // Computed as (bus - 1) * 128 + address - 1, so bus 1 with address 2 gives minor 1.
    property("MINOR", format("%u", (bus - 1u) * 128u + address - 1u));
    attribute("busnum", format("%u", bus));
    attribute("devnum", format("%u", address));
    attribute("devpath", portPath);
    attribute("speed", speed);
    attribute("idVendor", format("%04x", wordAt(d, 8)));
    attribute("idProduct", format("%04x", wordAt(d, 10)));
    attribute("bcdDevice", format("%04x", wordAt(d, 12)));
    attribute("bDeviceClass", format("%02x", byteAt(d, 4)));
    attribute("bDeviceSubClass", format("%02x", byteAt(d, 5)));
    attribute("bDeviceProtocol", format("%02x", byteAt(d, 6)));
    attribute("bMaxPacketSize0", format("%u", byteAt(d, 7)));
    attribute("bNumConfigurations", format("%u", byteAt(d, 17)));
    // Splits bcdUSB into its high and low byte: 0x0200 becomes " 2.00", since %2x pads with a
    // space.
    attribute("version", format("%2x.%02x", wordAt(d, 2) >> 8, wordAt(d, 2) & 0xFF));
    attribute("bConfigurationValue", format("%u", byteAt(config, 5)));
    attribute("bNumInterfaces", format("%2u", byteAt(config, 4)));
    attribute("bmAttributes", format("%x", byteAt(config, 7)));
    // Binary attributes are hex; umockdev reads upper case only.
    t += "H: descriptors=";
    for (const std::uint8_t b : d)
        t += format("%02X", b);
    t += "\n\n";
    return record;
}

} // namespace

UsbSysfsRecord UsbSysfsRecord::rootHub(std::uint8_t bus)
{
    const std::vector<std::uint8_t> descriptors = {
        18, 1, 0x00, 0x02, 9, 0, 1, 64, 0x6B, 0x1D, 0x02, 0x00, 0x01, 0x06, 3, 2, 1, 1,  // device
        9,  2, 25,   0,    1, 1, 0, 0xE0, 0,                                              // configuration
        9,  4, 0,    0,    1, 9, 0, 0, 0,                                                 // hub interface
        7,  5, 0x81, 3,    4, 0, 12,                                                      // status change
    };
    // The root hub always takes address 1 and port path "0", and sits at the bus's own directory,
    // e.g. ".../usb1" for bus 1.
    return makeRecord(bus, 1, std::string(kControllerPath) + format("/usb%u", bus), "0", descriptors, "480");
}

UsbSysfsRecord UsbSysfsRecord::device(std::uint8_t bus, std::uint8_t port, std::uint8_t address,
                                      std::span<const std::uint8_t> descriptors)
{
    // Port 3 on bus 1 yields ".../usb1/1-3", with the devpath attribute "3".
    const std::string devpath = std::string(kControllerPath) + format("/usb%u/%u-%u", bus, bus, port);
    return makeRecord(bus, address, devpath, format("%u", port), descriptors, "12");
}

} // namespace platform::iokit
