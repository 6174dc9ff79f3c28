#include "UmockdevFixture.h"

#include "platform/iokit/IOReturn.h"
#include "platform/iokit/sim/SimKeyboard.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

using namespace platform::iokit;

constexpr DeviceIds kRootHub{0x1D6B, 0x0002, 0x0601};

using UmockdevLibusb = UmockdevFixture;

TEST_F(UmockdevLibusb, ListsTheRootHubAndFollowsPlugging)
{
    std::vector<DeviceIds> seen;
    for (const ServiceId service : m_libusb->listServices(kUsbDeviceClass)) {
        seen.push_back(m_libusb->readDeviceIds(service).value_or(DeviceIds{}));
        m_libusb->release(service);
    }
    EXPECT_EQ(seen, std::vector<DeviceIds>{kRootHub});

    SimKeyboardSetup setup;
    setup.productId = 0x1741;
    setup.bcdDevice = 0x0123;
    const ServiceId first = m_pHost->attach(setup);
    const auto keyboards = listKeyboards();
    ASSERT_EQ(keyboards.size(), 1u);
    EXPECT_EQ(m_libusb->readDeviceIds(keyboards[0]), (DeviceIds{kQorVendorId, 0x1741, 0x0123}));
    EXPECT_EQ(m_pHost->devnode(first), "/dev/bus/usb/001/002");

    ASSERT_TRUE(m_pHost->detach(first));
    EXPECT_TRUE(listKeyboards().empty());
    EXPECT_EQ(m_pHost->devnode(first), "");

    // Plugged in again: a new device at the next address, with what the model says now.
    setup.productId = 0x1742;
    const ServiceId second = m_pHost->attach(setup);
    const auto again = listKeyboards();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_NE(again[0], keyboards[0]);
    EXPECT_EQ(m_libusb->readDeviceIds(again[0]), (DeviceIds{kQorVendorId, 0x1742, 0x0123}));
    EXPECT_EQ(m_pHost->devnode(second), "/dev/bus/usb/001/003");

    IOReturn status = kIOReturnSuccess;
    EXPECT_EQ(m_libusb->open(keyboards[0], status), nullptr);
    EXPECT_EQ(status, kIOReturnNoDevice);
}

TEST_F(UmockdevLibusb, ControlTransfersReachTheModel)
{
    SimKeyboardSetup setup;
    const ServiceId service = m_pHost->attach(setup);
    const auto keyboard = onlyKeyboard();
    ASSERT_TRUE(keyboard);
    IOReturn status = kIOReturnError;
    const auto handle = m_libusb->open(*keyboard, status);
    ASSERT_NE(handle, nullptr);
    ASSERT_EQ(status, kIOReturnSuccess);
    m_pHost->bus()->clearTransfers();

    // From the kernel's copy in sysfs: the device is not asked.
    EXPECT_EQ(handle->readConfigBlock(0), m_pHost->bus()->keyboardOf(service)->configBlock());
    EXPECT_TRUE(m_pHost->bus()->transfers().empty());

    // A short read gives exactly the bytes asked for.
    std::uint8_t buffer[64] = {};
    std::uint32_t done = 0;
    ASSERT_EQ(handle->controlTransfer({0x80, 6, 0x0100, 0, 8}, buffer, 1000, done), kIOReturnSuccess);
    EXPECT_EQ(done, 8u);
    const auto device = SimKeyboard(setup).deviceDescriptor();
    EXPECT_EQ(std::vector<std::uint8_t>(buffer, buffer + 8), std::vector<std::uint8_t>(device.begin(), device.begin() + 8));

    // A class request to the DFU interface: claimed on the way, data stage delivered, stalled
    // by the normal-mode keyboard.
    const std::vector<std::uint8_t> out = {1, 2, 3, 4, 5};
    std::vector<std::uint8_t> sent = out;
    EXPECT_EQ(handle->controlTransfer({0x21, 1, 7, 2, 5}, sent.data(), 1000, done), kIOUSBPipeStalled);
    // A request the keyboard does not know.
    EXPECT_EQ(handle->controlTransfer({0xC0, 0x42, 0, 0, 4}, buffer, 1000, done), kIOUSBPipeStalled);

    const auto transfers = m_pHost->bus()->transfers();
    ASSERT_EQ(transfers.size(), 3u);
    const SimTransfer& dfu = transfers[transfers.size() - 2];
    EXPECT_EQ(dfu.setup, (SetupPacket{0x21, 1, 7, 2, 5}));
    EXPECT_EQ(dfu.outData, out);
    EXPECT_EQ(dfu.status, kIOUSBPipeStalled);
    EXPECT_EQ(transfers.back().setup, (SetupPacket{0xC0, 0x42, 0, 0, 4}));
    // Answered by the bus on umockdev's worker, not on the caller's thread.
    EXPECT_NE(transfers.back().thread, std::this_thread::get_id());
}

TEST_F(UmockdevLibusb, UnplugMidRequest)
{
    SimKeyboardSetup setup;
    setup.unplugAtTransfer = 2;
    const ServiceId service = m_pHost->attach(setup);
    const auto keyboard = onlyKeyboard();
    ASSERT_TRUE(keyboard);
    IOReturn status = kIOReturnError;
    const auto handle = m_libusb->open(*keyboard, status);
    ASSERT_NE(handle, nullptr);

    std::uint8_t buffer[18] = {};
    std::uint32_t done = 0;
    EXPECT_EQ(handle->controlTransfer({0x80, 6, 0x0100, 0, 18}, buffer, 1000, done), kIOReturnSuccess);
    done = 77;
    EXPECT_EQ(handle->controlTransfer({0x80, 6, 0x0100, 0, 18}, buffer, 1000, done), kIOReturnNoDevice);
    EXPECT_EQ(done, 77u);
    EXPECT_EQ(m_pHost->devnode(service), "");
    EXPECT_TRUE(listKeyboards().empty());
    // Everything afterwards fails the same way, without reaching the model.
    EXPECT_EQ(handle->controlTransfer({0x80, 6, 0x0100, 0, 18}, buffer, 1000, done), kIOReturnNoDevice);
    EXPECT_EQ(handle->readConfigBlock(0), std::vector<std::uint8_t>{});
    EXPECT_EQ(m_pHost->bus()->transfers().size(), 2u);
}

TEST_F(UmockdevLibusb, AnIdleNodeNeverPollsReady)
{
    const ServiceId service = m_pHost->attach({});
    const auto keyboard = onlyKeyboard();
    ASSERT_TRUE(keyboard);
    IOReturn status = kIOReturnError;
    const auto handle = m_libusb->open(*keyboard, status);
    ASSERT_NE(handle, nullptr);
    std::uint8_t buffer[18] = {};
    std::uint32_t done = 0;
    ASSERT_EQ(handle->controlTransfer({0x80, 6, 0x0100, 0, 18}, buffer, 1000, done), kIOReturnSuccess);

    // libusb waits for POLLOUT on the node; a node that is always ready makes it spin.
    const int fd = ::open(m_pHost->devnode(service).c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    pollfd watched{fd, POLLOUT, 0};
    EXPECT_EQ(::poll(&watched, 1, 0), 0);
    ::close(fd);
}

} // namespace
