/*
 * Checks the text record UsbSysfsRecord builds for a simulated USB device: its devpath and
 * devnode, the kernel-style property and attribute lines, and the descriptors as a hex attribute,
 * plus zero-filled attributes for cut-short descriptors and the root hub's record.
 */
#include "platform/iokit/umockdev/UsbSysfsRecord.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::iokit::UsbSysfsRecord;

// The newline appended to the expected line stops it from matching only the start of a longer
// line.
bool has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

TEST(UsbSysfsRecord, DescribesTheDeviceAsTheKernelWould)
{
    const std::vector<std::uint8_t> descriptors = {18, 1, 0x00, 0x02, 0, 0, 0, 64, 0x57, 0x7E, 0x40, 0x17, 0x40, 0x00,
                                                   1,  2, 3,    1,    9, 2, 9, 0, 2, 1, 0, 0x80, 50};
    // Bus 1, port 2 and device number 10 give devpath usb1/1-2 and node 001/010.
    const UsbSysfsRecord record = UsbSysfsRecord::device(1, 2, 10, descriptors);
    EXPECT_EQ(record.devpath, "/devices/platform/sim_hcd.0/usb1/1-2");
    EXPECT_EQ(record.devnode, "/dev/bus/usb/001/010");
    const std::string& t = record.text;
    // rfind at position 0 checks that the record begins with the P and N lines.
    EXPECT_EQ(t.rfind("P: /devices/platform/sim_hcd.0/usb1/1-2\nN: bus/usb/001/010\n", 0), 0u);
    // A lines end in a written backslash-n, while E lines have none.
    for (const char* line : {"E: DEVNAME=/dev/bus/usb/001/010", "E: DEVTYPE=usb_device", "E: SUBSYSTEM=usb",
                             "E: BUSNUM=001", "E: DEVNUM=010", "E: PRODUCT=7e57/1740/40", "A: busnum=1\\n",
                             "A: devnum=10\\n", "A: idVendor=7e57\\n", "A: bcdDevice=0040\\n",
                             "A: bConfigurationValue=1\\n", "A: bNumInterfaces= 2\\n",
                             // umockdev reads binary attributes in upper-case hex only
                             "H: descriptors=1201000200000040577E4017400001020301090209000201008032"}) {
        EXPECT_TRUE(has(t, line)) << line;
    }

    // Cut-short descriptors give zeros, never a read past them.
    const UsbSysfsRecord cut = UsbSysfsRecord::device(1, 1, 2, std::vector<std::uint8_t>{18, 1, 0x00});
    // Only three bytes are given, so these attributes read as zero and the hex holds just those
    // three bytes.
    EXPECT_TRUE(has(cut.text, "A: idVendor=0000\\n"));
    EXPECT_TRUE(has(cut.text, "A: bConfigurationValue=0\\n"));
    EXPECT_TRUE(has(cut.text, "H: descriptors=120100"));

    // The root hub on bus 1 takes device number 1.
    const UsbSysfsRecord hub = UsbSysfsRecord::rootHub(1);
    EXPECT_EQ(hub.devnode, "/dev/bus/usb/001/001");
    EXPECT_TRUE(has(hub.text, "A: idVendor=1d6b\\n"));
}

} // namespace
