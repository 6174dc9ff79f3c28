/*
 * Tests the USB device wrapper over the simulated bus. Connecting opens a service, reads its
 * device descriptor and strings into USBDeviceInfo, and holds a retained handle. Control transfers
 * then go through that handle and return IOKit-style status codes, which statusAsString turns into
 * text. The cases pin down how malformed descriptors, unplugs, denied opens and reconnects leave
 * the object, the bus's open handles and its reference counts. They also pin down how the
 * configuration block is walked within the bytes actually held.
 */
#include "hardware/USBDevice.h"

#include "support/SimBusFixture.h"

#include "platform/iokit/IOReturn.h"
#include "platform/iokit/libusb/LibusbStatus.h"

#include <gtest/gtest.h>

#include <functional>
#include <libusb.h>

namespace {

using namespace Qor::HDK2;
using namespace platform::iokit;

class USBDeviceTest : public SimBusFixture {
protected:
    // The handle wraps only the attached service id. The default setup gives vendor kQorVendorId,
    // product 0x1740, bcd 0x0040 and serial "VS49-000123", as later expectations show.
    USBDeviceOSHandle plugIn(const SimKeyboardSetup& setup = {}) { return {m_bus->attach(setup)}; }
};

USBDevice::Request getDeviceDescriptor(std::uint8_t* buffer, std::uint16_t length)
{
    // A standard GET_DESCRIPTOR request for the device descriptor. wLenDone starts at 0xAAAA so a
    // test can see whether a transfer wrote it.
    return {0x80, 6, 0x0100, 0, length, buffer, 0xAAAA};
}

TEST_F(USBDeviceTest, IdentityAndStringsAreReadExactly)
{
    struct Case {
        const char* name;
        std::function<void(SimKeyboardSetup&)> change;
        std::string manufacturer, product, serialNumber;
    };
    const Case cases[] = {
        {"plain", [](SimKeyboardSetup&) {}, "Qor", "Vessa49", "VS49-000123"},
        {"no serial string", [](SimKeyboardSetup& s) { s.iSerialNumber = 0; }, "Qor", "Vessa49", ""},
        {"empty serial (bLength 2)", [](SimKeyboardSetup& s) { s.serialNumber.clear(); }, "Qor", "Vessa49", ""},
        {"unpaired surrogates skipped",
         [](SimKeyboardSetup& s) { s.serialNumber = u"V\xDC00S-1\xD800"; }, "Qor", "Vessa49", "VS-1"},
        {"pair above the BMP", [](SimKeyboardSetup& s) { s.product = u"K\U0001F3B9"; }, "Qor", "K\xF0\x9F\x8E\xB9",
         "VS49-000123"},
        {"string claims more than sent", [](SimKeyboardSetup& s) { s.descriptorFault = eDescriptorFault::StringLongerThanReceived; },
         "Qor", "Vessa49", "VS49-000123"},
        {"string of another type", [](SimKeyboardSetup& s) { s.descriptorFault = eDescriptorFault::StringWrongType; }, "",
         "", ""},
        {"device descriptor cut short", [](SimKeyboardSetup& s) { s.descriptorFault = eDescriptorFault::DeviceShort; }, "",
         "", ""},
        {"device descriptor bLength 9", [](SimKeyboardSetup& s) { s.descriptorFault = eDescriptorFault::DeviceLengthBelow18; },
         "", "", ""},
    };
    // Each case attaches a fresh keyboard with product 0x1741 and bcd 0x0123 before applying its
    // change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimKeyboardSetup setup;
        setup.productId = 0x1741;
        setup.bcdDevice = 0x0123;
        c.change(setup);
        const USBDeviceOSHandle handle = plugIn(setup);
        USBDevice device;
        ASSERT_TRUE(device.connect(handle));
        EXPECT_TRUE(device.isConnected());
        EXPECT_EQ(device.getHandle(), handle);
        // Ids and bcd are expected in every case, even with a faulty device descriptor; only the
        // strings vary. A string of the wrong type blanks all three strings, while a string
        // claiming more bytes than were sent still reads whole.
        EXPECT_EQ(device.getInfo(),
                  (USBDeviceInfo{kQorVendorId, 0x1741, 0x0123, c.manufacturer, c.product, c.serialNumber}));
        USBDeviceInfo direct;
        // The static read returns false exactly for the two device descriptor faults. The serial
        // it fills still matches the connected read, which is empty in those two cases.
        EXPECT_EQ(USBDevice::getDeviceInfoForOSHandle(handle, direct, true),
                  setup.descriptorFault != eDescriptorFault::DeviceShort &&
                      setup.descriptorFault != eDescriptorFault::DeviceLengthBelow18);
        EXPECT_EQ(direct.serialNumber, c.serialNumber);
    }
}

TEST_F(USBDeviceTest, IdentityWithoutStringsSendsNothing)
{
    const USBDeviceOSHandle handle = plugIn();
    USBDeviceInfo info;
    info.serialNumber = "kept";
    // false skips the strings: the serial already in info stays "kept", and no transfer or open
    // handle results.
    ASSERT_TRUE(USBDevice::getDeviceInfoForOSHandle(handle, info, false));
    EXPECT_EQ(info, (USBDeviceInfo{kQorVendorId, 0x1740, 0x0040, "", "", "kept"}));
    EXPECT_TRUE(m_bus->transfers().empty());
    EXPECT_EQ(m_bus->openHandles(), 0u);

    // A service id the bus does not have fails, and the failure prints the status in hex. The test
    // matches that exact line.
    testing::internal::CaptureStdout();
    EXPECT_FALSE(USBDevice::getDeviceInfoForOSHandle({0xFFFF}, info, true));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Couldn't create a USB device interface (e00002c0)\n");
}

TEST_F(USBDeviceTest, TransferContract)
{
    USBDevice device;
    std::uint8_t buffer[256] = {};
    USBDevice::Request request = getDeviceDescriptor(buffer, sizeof buffer);
    // Without a connection the transfer returns kNotConnected and leaves wLenDone at its sentinel.
    EXPECT_EQ(device.controlTransfer(request), USBDevice::kNotConnected);
    EXPECT_EQ(request.wLenDone, 0xAAAAu);
    EXPECT_STREQ(USBDevice::statusAsString(USBDevice::kNotConnected), "device not connected");

    ASSERT_TRUE(device.connect(plugIn()));
    // A short IN transfer reports the bytes that came.
    EXPECT_EQ(device.controlTransfer(request), 0u);
    // 256 bytes were asked for and the descriptor's 18 came, so wLenDone is 18 while the status is
    // still success.
    EXPECT_EQ(request.wLenDone, 18u);

    USBDevice::Request unknown{0xC0, 0x55, 0, 0, 4, buffer, 0xAAAA};
    // A vendor request the sim does not know stalls, and a failed transfer leaves wLenDone
    // untouched.
    const USBDevice::Status stalled = device.controlTransfer(unknown);
    EXPECT_EQ(stalled, kIOUSBPipeStalled);
    EXPECT_STREQ(USBDevice::statusAsString(stalled), "Pipe has stalled");
    EXPECT_EQ(unknown.wLenDone, 0xAAAAu);

    // A data stage promised without a buffer is refused, not sent.
    const auto sent = m_bus->transfers().size();
    USBDevice::Request noBuffer{0x80, 6, 0x0100, 0, 18, nullptr, 0};
    EXPECT_EQ(device.controlTransfer(noBuffer), kIOReturnBadArgument);
    // An unchanged transfer count shows the refused request never reached the bus.
    EXPECT_EQ(m_bus->transfers().size(), sent);

    device.disconnect();
    EXPECT_EQ(device.controlTransfer(request), USBDevice::kNotConnected);
}

TEST_F(USBDeviceTest, UnplugMidRequestFailsEveryLaterTransfer)
{
    SimKeyboardSetup setup;
    setup.unplugAtTransfer = 6;  // connect reads the device descriptor and three strings
    const USBDeviceOSHandle handle = plugIn(setup);
    USBDevice device;
    ASSERT_TRUE(device.connect(handle));

    std::uint8_t buffer[18] = {};
    USBDevice::Request request = getDeviceDescriptor(buffer, sizeof buffer);
    // Connect used transfers one to four, so this fifth one succeeds. The sixth is where the sim
    // unplugs, and it and every later one fail with kIOReturnNoDevice.
    EXPECT_EQ(device.controlTransfer(request), 0u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(device.controlTransfer(request), kIOReturnNoDevice);
        EXPECT_STREQ(USBDevice::statusAsString(kIOReturnNoDevice), "no such device");
    }
    EXPECT_TRUE(m_bus->listServices(kUsbDeviceClass).empty());
    std::uint32_t length = 99;
    // With the device gone there is no configuration block, and the length is reset from 99 to 0.
    EXPECT_EQ(device.getConfigurationDescriptor(length), nullptr);
    EXPECT_EQ(length, 0u);

    // Disconnecting after the unplug keeps the info read at connect, and it closes the open handle
    // and returns the last reference.
    device.disconnect();
    EXPECT_FALSE(device.isConnected());
    EXPECT_EQ(device.getInfo().serialNumber, "VS49-000123");
    EXPECT_EQ(m_bus->openHandles(), 0u);
    EXPECT_EQ(m_bus->retainCount(handle.service), 0u);
}

TEST_F(USBDeviceTest, ConnectionLifecycle)
{
    const USBDeviceOSHandle first = plugIn();
    SimKeyboardSetup other;
    other.productId = 0x1750;
    other.serialNumber = u"VS61-7";
    const USBDeviceOSHandle second = plugIn(other);

    USBDevice device;
    ASSERT_TRUE(device.connect(first));
    EXPECT_EQ(m_bus->retainCount(first.service), 2u);  // the bus's and the device's

    // Connecting again replaces the connection.
    ASSERT_TRUE(device.connect(second));
    // Replacing the connection closed the first open and returned its reference, so one open
    // handle remains and "first" is back at 1.
    EXPECT_EQ(m_bus->openHandles(), 1u);
    EXPECT_EQ(m_bus->retainCount(first.service), 1u);
    EXPECT_EQ(device.getInfo().productId, 0x1750);

    device.disconnect();
    EXPECT_FALSE(device.isConnected());
    EXPECT_EQ(device.getHandle(), USBDeviceOSHandle{});
    // Info survives disconnect, while the handle goes back to the default.
    EXPECT_EQ(device.getInfo().serialNumber, "VS61-7");
    EXPECT_EQ(m_bus->openHandles(), 0u);
    EXPECT_EQ(m_bus->retainCount(second.service), 1u);

    // A failed connect over a live connection leaves nothing pointing at the old device.
    ASSERT_TRUE(device.connect(first));
    SimKeyboardSetup denied;
    denied.openDenied = true;
    // openDenied makes the open fail, and a different status is printed than for an unknown
    // service.
    const USBDeviceOSHandle locked = plugIn(denied);
    testing::internal::CaptureStdout();
    EXPECT_FALSE(device.connect(locked));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Couldn't create a USB device interface (e00002c1)\n");
    EXPECT_FALSE(device.isConnected());
    EXPECT_EQ(m_bus->openHandles(), 0u);
    // The failed connect also dropped the previous connection: no open handle, "first" back at 1,
    // and later transfers refused without being sent.
    EXPECT_EQ(m_bus->retainCount(first.service), 1u);
    const auto sent = m_bus->transfers().size();
    std::uint8_t buffer[18] = {};
    USBDevice::Request request = getDeviceDescriptor(buffer, sizeof buffer);
    EXPECT_EQ(device.controlTransfer(request), USBDevice::kNotConnected);
    EXPECT_EQ(m_bus->transfers().size(), sent);
}

// Walks the configuration block with getNext, recording each descriptor type. remaining starts at
// what getConfigurationDescriptor reports, and a malformed length stops the walk with a printed
// reason.
TEST_F(USBDeviceTest, ConfigurationBlockIsBoundedByTheBytesHeld)
{
    struct Case {
        eDescriptorFault fault;
        std::uint32_t totalLength;
        std::vector<std::uint8_t> types;
        std::string output;
    };
    // Types are listed by their standard codes: configuration 2, interface 4, endpoint 5, and 0x21
    // as it stands.
    const std::vector<std::uint8_t> all = {2, 4, 0x21, 5, 4, 0x21};
    // The reported size is capped at the bytes held (52 even when the total length claims more).
    // With LengthOne, 53 bytes are held: the six descriptors use 52 and the trailing 1-byte one is
    // rejected. TooLong stops after five types, when the next claims 40 bytes with 9 left.
    // LengthZero stops after four, at a current descriptor of length 0 with 25 left.
    const Case cases[] = {
        {eDescriptorFault::None, 52, all, ""},
        {eDescriptorFault::ConfigTotalTooLarge, 52, all, ""},
        {eDescriptorFault::ConfigLengthOne, 53, all,
         "invalid descriptor size: pNext->bLength = 1, uRemainingSize = 1\n"},
        {eDescriptorFault::ConfigTooLong, 52, {2, 4, 0x21, 5, 4},
         "invalid descriptor size: pNext->bLength = 40, uRemainingSize = 9\n"},
        {eDescriptorFault::ConfigLengthZero, 52, {2, 4, 0x21, 5},
         "invalid descriptor size: pStart->bLength = 0, uRemainingSize = 25\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        SimKeyboardSetup setup;
        setup.descriptorFault = c.fault;
        USBDevice device;
        ASSERT_TRUE(device.connect(plugIn(setup)));
        std::uint32_t remaining = 0;
        const USB::DescriptorHeader* d = device.getConfigurationDescriptor(remaining);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(remaining, c.totalLength);
        std::vector<std::uint8_t> types;
        testing::internal::CaptureStdout();
        for (; d != nullptr; d = USB::Descriptor::getNext(d, remaining))
            types.push_back(d->bDescriptorType);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output);
        EXPECT_EQ(types, c.types);
    }
    USBDevice never;
    std::uint32_t length = 5;
    // A device never connected gives no block and resets the length from 5 to 0.
    EXPECT_EQ(never.getConfigurationDescriptor(length), nullptr);
    EXPECT_EQ(length, 0u);
}

TEST(USBDeviceStatus, TextsOfTheTableAndOfEveryLibusbError)
{
    // Codes the table lists map to its text (two adjacent codes share one). Codes it does not
    // list, including 1, give "unknown".
    const std::pair<USBDevice::Status, const char*> known[] = {
        {0, "success"},
        {0xE0000001, "kIOReturnInvalid: should never be seen"},
        {0xE000400E, "Transaction not sent"},
        {0xE000400F, "Transaction not sent"},
        {0xE0004061, "Pipe ref not recognized"},
        {0xFFFFFFFF, "(Minus One: -1)"},
        {0xE00002CB, "unknown"},
        {1, "unknown"},
    };
    for (const auto& [status, text] : known)
        EXPECT_STREQ(USBDevice::statusAsString(status), text) << std::hex << status;

    // libusb errors go through ioReturnFromLibusb first, and a code it does not know, such as
    // -1000, ends as "general error".
    const std::pair<int, const char*> libusb[] = {
        {LIBUSB_SUCCESS, "success"},
        {LIBUSB_ERROR_IO, "General I/O error"},
        {LIBUSB_ERROR_INVALID_PARAM, "invalid argument"},
        {LIBUSB_ERROR_ACCESS, "privilege violation"},
        {LIBUSB_ERROR_NO_DEVICE, "no such device"},
        {LIBUSB_ERROR_NOT_FOUND, "data was not found"},
        {LIBUSB_ERROR_BUSY, "Device Busy"},
        {LIBUSB_ERROR_TIMEOUT, "Transaction timed out"},
        {LIBUSB_ERROR_OVERFLOW, "data overrun"},
        {LIBUSB_ERROR_PIPE, "Pipe has stalled"},
        {LIBUSB_ERROR_INTERRUPTED, "operation aborted"},
        {LIBUSB_ERROR_NO_MEM, "can't allocate memory"},
        {LIBUSB_ERROR_NOT_SUPPORTED, "unsupported function"},
        {LIBUSB_ERROR_OTHER, "general error"},
        {-1000, "general error"},
    };
    for (const auto& [error, text] : libusb)
        EXPECT_STREQ(USBDevice::statusAsString(ioReturnFromLibusb(error)), text) << error;
}

} // namespace
