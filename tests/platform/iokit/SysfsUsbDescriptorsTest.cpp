#include "platform/iokit/libusb/SysfsUsbDescriptors.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::iokit::SysfsUsbDescriptors;
using Bytes = std::vector<std::uint8_t>;

Bytes deviceDescriptor() { return Bytes{18, 1, 0, 2, 0, 0, 0, 64, 0x57, 0x7E, 0x40, 0x17, 0x40, 0, 1, 2, 3, 2}; }

Bytes configBlock(std::uint8_t value, std::uint16_t total)
{
    Bytes block(total, 0xEE);
    block[0] = 9;
    block[1] = 2;
    block[2] = static_cast<std::uint8_t>(total & 0xFF);
    block[3] = static_cast<std::uint8_t>(total >> 8);
    if (total > 5)
        block[5] = value;
    return block;
}

Bytes concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(SysfsUsbDescriptors, FolderFollowsTheKernelsNames)
{
    const std::uint8_t ports[] = {4, 2};
    EXPECT_EQ(SysfsUsbDescriptors("/sys", 3, {}).folder(), "/sys/bus/usb/devices/usb3");
    EXPECT_EQ(SysfsUsbDescriptors("/sys", 1, std::span(ports, 1)).folder(), "/sys/bus/usb/devices/1-4");
    EXPECT_EQ(SysfsUsbDescriptors("/sys", 1, ports).folder(), "/sys/bus/usb/devices/1-4.2");
}

TEST(SysfsUsbDescriptors, ReadsABlockOrRefusesWhatIsNotOne)
{
    const Bytes first = configBlock(1, 27);
    const Bytes second = configBlock(2, 300);
    Bytes wrongType = first;
    wrongType[1] = 4;
    Bytes tooLong = first;
    tooLong[2] = 28;
    Bytes tooShort = first;
    tooShort[2] = 3;

    struct Case {
        const char* name;
        Bytes file;
        std::string devnum;
        std::uint8_t index;
        std::optional<Bytes> expected;
    };
    const Case cases[] = {
        {"first block", concat({deviceDescriptor(), first, second}), "7\n", 0, first},
        {"second block", concat({deviceDescriptor(), first, second}), "7\n", 1, second},
        {"no such block", concat({deviceDescriptor(), first}), "7\n", 1, std::nullopt},
        {"another device on the port", concat({deviceDescriptor(), first}), "8\n", 0, std::nullopt},
        {"garbled devnum", concat({deviceDescriptor(), first}), "7x\n", 0, std::nullopt},
        {"device descriptor only", deviceDescriptor(), "7\n", 0, std::nullopt},
        {"truncated device descriptor", Bytes{18, 1, 0}, "7\n", 0, std::nullopt},
        {"not a configuration", concat({deviceDescriptor(), wrongType}), "7\n", 0, std::nullopt},
        {"total past the end", concat({deviceDescriptor(), tooLong}), "7\n", 0, std::nullopt},
        {"total below a header", concat({deviceDescriptor(), tooShort}), "7\n", 0, std::nullopt},
        {"header cut short", concat({deviceDescriptor(), Bytes{9, 2, 27}}), "7\n", 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::TempDir root;
        root.write("bus/usb/devices/1-2/descriptors", c.file);
        root.write("bus/usb/devices/1-2/devnum", c.devnum);
        const std::uint8_t port = 2;
        EXPECT_EQ(SysfsUsbDescriptors(root.path().string(), 1, std::span(&port, 1)).configBlock(7, c.index),
                  c.expected);
    }
}

TEST(SysfsUsbDescriptors, AGoneDeviceHasNone)
{
    const testing_support::TempDir root;
    EXPECT_EQ(SysfsUsbDescriptors(root.path().string(), 1, {}).configBlock(1, 0), std::nullopt);
}

} // namespace
