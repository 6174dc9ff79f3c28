/*
 * Compares a USBDevice connected through libusb on the umockdev test bed with one connected
 * through an in-process SimBus, across setups with unusual or faulty string and configuration
 * descriptors, and checks how a USBDevice behaves when its keyboard is unplugged mid-request and
 * another is plugged in. connectAndRead is the shared step for both paths: it clears the bus's
 * transfer log, connects, reads the info and configuration length, and keeps the requests that
 * reached the model.
 */
#include "UmockdevFixture.h"

#include "hardware/USBDevice.h"
#include "platform/iokit/IOReturn.h"
#include "platform/iokit/sim/SimBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Qor::HDK2;
using namespace platform::iokit;

using UmockdevUSBDevice = UmockdevFixture;

// What one connection observed, compared field by field between the two paths.
struct tSeen {
    USBDeviceInfo info;
    std::uint32_t configLength = 0;
    std::vector<SetupPacket> requests;
};

/// Connects a USBDevice to the handle through the installed backend and notes what it saw and
/// which requests reached the model. The configuration block is left out: the in-process host
/// hands it over from its cache, libusb reads it from the device.
tSeen connectAndRead(const USBDeviceOSHandle& handle, SimBus& bus)
{
    tSeen seen;
    // Clearing first leaves only this connection's transfers in the log.
    bus.clearTransfers();
    USBDevice device;
    EXPECT_TRUE(device.connect(handle));
    seen.info = device.getInfo();
    device.getConfigurationDescriptor(seen.configLength);
    for (const SimTransfer& transfer : bus.transfers())
        if (transfer.setup.wValue >> 8 != 2)
            seen.requests.push_back(transfer.setup);
    return seen;
}

TEST_F(UmockdevUSBDevice, SeesWhatTheInProcessHostSees)
{
    struct Case {
        const char* name;
        std::function<void(SimKeyboardSetup&)> change;
        std::string product, serialNumber;
    };
    // A string of the wrong type empties both product and serial, while strings or a configuration
    // claiming more than was sent still give the normal values.
    const Case cases[] = {
        {"plain", [](SimKeyboardSetup&) {}, "Vessa49", "VS49-000123"},
        {"no serial string", [](SimKeyboardSetup& s) { s.iSerialNumber = 0; }, "Vessa49", ""},
        {"pair above the BMP", [](SimKeyboardSetup& s) { s.product = u"K\U0001F3B9"; }, "K\xF0\x9F\x8E\xB9", "VS49-000123"},
        {"string claims more than sent",
         [](SimKeyboardSetup& s) { s.descriptorFault = eDescriptorFault::StringLongerThanReceived; }, "Vessa49",
         "VS49-000123"},
        {"string of another type", [](SimKeyboardSetup& s) { s.descriptorFault = eDescriptorFault::StringWrongType; }, "",
         ""},
        {"configuration claims more than sent",
         [](SimKeyboardSetup& s) { s.descriptorFault = eDescriptorFault::ConfigTotalTooLarge; }, "Vessa49",
         "VS49-000123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SimKeyboardSetup setup;
        setup.productId = 0x1741;
        setup.bcdDevice = 0x0123;
        c.change(setup);

        const auto inProcess = SimBus::create();
        tSeen direct;
        {
            // The in-process bus is installed only inside this block, so the second connection
            // goes through the fixture's libusb backend.
            ScopedUsbBackend scope(inProcess);
            direct = connectAndRead({inProcess->attach(setup)}, *inProcess);
        }

        const ServiceId served = m_pHost->attach(setup);
        const auto keyboard = onlyKeyboard();
        ASSERT_TRUE(keyboard);
        const tSeen viaLibusb = connectAndRead({*keyboard}, *m_pHost->bus());
        // Detaching before the next case keeps onlyKeyboard finding exactly one keyboard.
        m_pHost->detach(served);

        EXPECT_EQ(viaLibusb.info.vendorId, kQorVendorId);
        EXPECT_EQ(viaLibusb.info.productId, 0x1741);
        EXPECT_EQ(viaLibusb.info.bcdDevice, 0x0123);
        EXPECT_EQ(viaLibusb.info.product, c.product);
        EXPECT_EQ(viaLibusb.info.serialNumber, c.serialNumber);
        // Beyond the fixed values, both paths must agree on the whole info, the configuration
        // length and the requests sent.
        EXPECT_EQ(viaLibusb.info, direct.info);
        EXPECT_EQ(viaLibusb.configLength, direct.configLength);
        EXPECT_EQ(viaLibusb.requests, direct.requests);
    }
}

TEST_F(UmockdevUSBDevice, UnplugMidRequestAndPlugInAgain)
{
    SimKeyboardSetup setup;
    setup.unplugAtTransfer = 6;  // connect reads the device descriptor and three strings
    m_pHost->attach(setup);
    const auto keyboard = onlyKeyboard();
    ASSERT_TRUE(keyboard);
    USBDevice device;
    ASSERT_TRUE(device.connect({*keyboard}));

    std::uint8_t buffer[18] = {};
    USBDevice::Request request{0x80, 6, 0x0100, 0, sizeof buffer, buffer, 0};
    // The first request after connect succeeds, returning 0; the next one meets the unplug.
    EXPECT_EQ(device.controlTransfer(request), 0u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(device.controlTransfer(request), kIOReturnNoDevice);
    EXPECT_TRUE(listKeyboards().empty());
    std::uint32_t length = 99;
    // With the device gone the read returns null and overwrites the 99 with zero.
    EXPECT_EQ(device.getConfigurationDescriptor(length), nullptr);
    EXPECT_EQ(length, 0u);
    device.disconnect();
    // Disconnecting keeps the info read at connect, so the old serial is still reported.
    EXPECT_EQ(device.getInfo().serialNumber, "VS49-000123");

    SimKeyboardSetup replugged;
    replugged.serialNumber = u"VS49-000124";
    m_pHost->attach(replugged);
    const auto again = onlyKeyboard();
    ASSERT_TRUE(again);
    // The same USBDevice object connects to the new keyboard and reads its info afresh.
    ASSERT_TRUE(device.connect({*again}));
    EXPECT_EQ(device.getInfo().serialNumber, "VS49-000124");
    EXPECT_EQ(device.controlTransfer(request), 0u);
}

} // namespace
