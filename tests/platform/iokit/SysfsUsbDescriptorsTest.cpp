/*
 * Tests how USB configuration blocks are pulled out of a sysfs descriptors file: an 18-byte device
 * descriptor followed by one block per configuration. configBlockOf walks the blocks by index and
 * refuses any block whose header or inner descriptor lengths do not hold together. The folder is
 * named from the bus and port path. configBlock reads a block only when that folder's devnum
 * matches the address asked for.
 */
#include "platform/iokit/libusb/SysfsUsbDescriptors.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using platform::iokit::SysfsUsbDescriptors;
using Bytes = std::vector<std::uint8_t>;

// A device descriptor whose first byte is its own length, 18, so the configuration blocks start
// right after it.
Bytes deviceDescriptor() { return Bytes{18, 1, 0, 2, 0, 0, 0, 64, 0x57, 0x7E, 0x40, 0x17, 0x40, 0, 1, 2, 3, 2}; }

/// A configuration block of `total` bytes: its descriptor, then class descriptors filling the rest.
Bytes configBlock(std::uint8_t value, std::uint16_t total)
{
    // The 9-byte configuration header: type 2, total length little-endian in bytes 2 and 3, and
    // the configuration value in byte 5.
    Bytes block = {9, 2, static_cast<std::uint8_t>(total & 0xFF), static_cast<std::uint8_t>(total >> 8), 1, value, 0, 0x80, 50};
    while (block.size() < total) {
        const std::size_t left = total - block.size();
        // Each filler descriptor holds at most 255 bytes. If a full 255 would leave only 1 byte,
        // too short for a length and type header, 200 is taken instead. For total 300: 9 + 255 +
        // 36. For 256 left: 200, then 56.
        const std::size_t length = left > 255 ? (left - 255 >= 2 ? 255 : 200) : left;
        block.push_back(static_cast<std::uint8_t>(length));
        block.push_back(0x24);
        // The payload is filled with the configuration value, so blocks for different values never
        // compare equal.
        block.resize(block.size() + length - 2, value);
    }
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
    // With no ports the folder is the root hub, usbN. Ports follow the bus number after a dash and
    // are joined with dots.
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
    // claimsMore says 40 bytes but holds 27. It is still returned as it is, and index 1 still
    // finds second, so the next block is not found by jumping the claimed total.
    Bytes claimsMore = first;  // the device sent less than it claimed; the kernel kept what came
    claimsMore[2] = 40;
    Bytes tooShort = first;
    tooShort[2] = 3;
    Bytes badLength = first;
    // The first class descriptor claims length 1, shorter than its own two-byte header.
    badLength[9] = 1;
    Bytes pastTheEnd = first;
    // The first class descriptor claims 30 bytes, which runs past the end of the file.
    pastTheEnd[9] = 30;

    struct Case {
        const char* name;
        Bytes file;
        std::uint8_t index;
        std::optional<Bytes> expected;
    };
    const Case cases[] = {
        {"first block", concat({deviceDescriptor(), first, second}), 0, first},
        {"second block", concat({deviceDescriptor(), first, second}), 1, second},
        {"no such block", concat({deviceDescriptor(), first}), 1, std::nullopt},
        {"device descriptor only", deviceDescriptor(), 0, std::nullopt},
        {"truncated device descriptor", Bytes{18, 1, 0}, 0, std::nullopt},
        {"not a configuration", concat({deviceDescriptor(), wrongType}), 0, std::nullopt},
        {"claims more than it sent", concat({deviceDescriptor(), claimsMore, second}), 0, claimsMore},
        {"after one that claims more", concat({deviceDescriptor(), claimsMore, second}), 1, second},
        {"claims less than a header", concat({deviceDescriptor(), tooShort}), 0, std::nullopt},
        {"descriptor shorter than its header", concat({deviceDescriptor(), badLength}), 0, std::nullopt},
        {"descriptor past the end", concat({deviceDescriptor(), pastTheEnd}), 0, std::nullopt},
        {"header cut short", concat({deviceDescriptor(), Bytes{9, 2, 27}}), 0, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(SysfsUsbDescriptors::configBlockOf(c.file, c.index), c.expected);
    }
}

TEST(SysfsUsbDescriptors, ReadsOnlyTheDeviceAtTheAddress)
{
    const Bytes block = configBlock(1, 27);
    const std::uint8_t port = 2;
    // Only a devnum that reads exactly as 7 matches. Another number means a different device now
    // sits on that port, and trailing text such as 7x is refused.
    for (const auto& [devnum, expected] : {std::pair<std::string, std::optional<Bytes>>{"7\n", block},
                                           {"8\n", std::nullopt},  // another device on the port
                                           {"7x\n", std::nullopt}}) {
        SCOPED_TRACE(devnum);
        const testing_support::TempDir root;
        root.write("bus/usb/devices/1-2/descriptors", concat({deviceDescriptor(), block}));
        root.write("bus/usb/devices/1-2/devnum", devnum);
        EXPECT_EQ(SysfsUsbDescriptors(root.path().string(), 1, std::span(&port, 1)).configBlock(7, 0), expected);
    }
}

TEST(SysfsUsbDescriptors, AGoneDeviceHasNone)
{
    const testing_support::TempDir root;
    // With no device folder under the root, there is nothing to read and no block.
    EXPECT_EQ(SysfsUsbDescriptors(root.path().string(), 1, {}).configBlock(1, 0), std::nullopt);
}

} // namespace
