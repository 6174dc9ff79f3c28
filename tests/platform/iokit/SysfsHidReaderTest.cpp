/*
 * Tests reading HID identities from a small sysfs tree built under a temporary directory. Each
 * hidraw node links through class/hidraw/<name>/device to a HID device folder holding a uevent
 * file, and only a node whose HID_ID names USB and that sits under a USB device folder yields
 * properties. The libusb backend then lists every hidraw node as a HID service but gives
 * properties only for that one node.
 */
#include "platform/iokit/libusb/LibusbBackend.h"
#include "platform/iokit/libusb/SysfsHidReader.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using namespace platform::iokit;
namespace fs = std::filesystem;

/// A small sysfs tree: one keyboard with a hidraw node, one Bluetooth HID device, one node
/// whose HID_ID is garbage.
class SysfsHidReaderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The USB device folder's attributes give the version, the strings and the fallback serial
        // for any HID interface below it.
        const std::string usb = "devices/pci0000:00/usb1/1-2";
        m_dir.write(usb + "/bcdDevice", "0040\n");
        m_dir.write(usb + "/manufacturer", "Qor\n");
        // The product name ends in a two-byte UTF-8 character, to check decoding into UTF-16.
        m_dir.write(usb + "/product", "Vessa49 \xC3\xA9\n");
        m_dir.write(usb + "/serial", "USB-SERIAL\n");
        // HID_UNIQ is present but empty, so the serial has to come from the USB device's serial
        // attribute.
        addNode("hidraw0", usb + "/1-2:1.0/0003:7E57:1740.0001", "HID_ID=0003:00007E57:00001740\nHID_NAME=Qor Vessa49\nHID_UNIQ=\n");
        // Bus type 0005 is Bluetooth, so this node is listed but yields no properties.
        addNode("hidraw1", "devices/virtual/bt/0005:046D:B33A.0002", "HID_ID=0005:0000046D:0000B33A\n");
        addNode("hidraw2", "devices/virtual/x/0003:ZZ.0003", "HID_ID=0003:zz:1\n");
    }

    // Mimics sysfs: the uevent file sits in the device folder, and the class entry only links to
    // it through a device symlink.
    void addNode(const std::string& name, const std::string& hidDevice, const std::string& uevent)
    {
        m_dir.write(hidDevice + "/uevent", uevent);
        fs::create_directories(m_root / "class/hidraw" / name);
        fs::create_directory_symlink(m_root / hidDevice, m_root / "class/hidraw" / name / "device");
    }

    testing_support::TempDir m_dir;
    // Declared after m_dir, so the temporary directory exists before its path is read.
    fs::path m_root = fs::path(m_dir.path().string());
};

TEST_F(SysfsHidReaderTest, ReadsUsbHidIdentityAndSkipsTheRest)
{
    const SysfsHidReader reader(m_root);
    const auto folders = reader.list();
    // All three nodes are listed; the filtering happens in read, not in list.
    ASSERT_EQ(folders.size(), 3u);

    int usb = 0;
    for (const auto& folder : folders) {
        const auto properties = reader.read(folder);
        if (!properties)
            continue;
        ++usb;
        EXPECT_EQ(properties->vendorId, 0x7E57);
        EXPECT_EQ(properties->productId, 0x1740);
        EXPECT_EQ(properties->versionNumber, 0x0040);
        EXPECT_EQ(properties->manufacturer, u"Qor");
        EXPECT_EQ(properties->product, u"Vessa49 \u00E9");
        EXPECT_EQ(properties->serialNumber, u"USB-SERIAL");  // HID_UNIQ empty: the USB device's
    }
    EXPECT_EQ(usb, 1);
    // A folder that does not exist gives no properties, and a root with no class/hidraw lists
    // nothing.
    EXPECT_EQ(reader.read((m_root / "nothing").string()), std::nullopt);
    EXPECT_TRUE(SysfsHidReader(m_root / "absent").list().empty());
}

TEST_F(SysfsHidReaderTest, TheLibusbBackendListsHidServicesFromIt)
{
    LibusbBackend backend(m_root);
    const auto services = backend.listServices(kHidDeviceClass);
    ASSERT_EQ(services.size(), 3u);
    // Listing again while the ids are still held returns the same ids.
    EXPECT_EQ(backend.listServices(kHidDeviceClass), services);  // the same ids while held
    int readable = 0;
    for (const ServiceId id : services) {
        // HID services have no USB device ids and cannot be opened as USB devices.
        EXPECT_EQ(backend.readDeviceIds(id), std::nullopt);
        IOReturn status = kIOReturnSuccess;
        EXPECT_EQ(backend.open(id, status), nullptr);
        readable += backend.readHidProperties(id).has_value() ? 1 : 0;
        // Each id was listed twice, so it is released twice.
        backend.release(id);
        backend.release(id);
    }
    EXPECT_EQ(readable, 1);
}

} // namespace
