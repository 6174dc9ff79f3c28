/*
 * Tests the simulated USB bus that stands in for real keyboards. Each attach adds one USB device
 * service and one HID service, and every id that listServices hands out carries a reference the
 * caller must release. Open handles stay usable objects after a detach, but every call on them
 * then fails. Every control transfer is logged with its result. The fixture tests at the end
 * install a manual clock, so attaches and detaches can be timed, and arrival and removal reports
 * are queued onto the subscriber's run loop rather than called inline.
 */
#include "platform/iokit/sim/SimBus.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::iokit;

// Only the product id and serial are set; every other field keeps the default that
// SimKeyboardSetup gives it.
SimKeyboardSetup keyboard(std::uint16_t productId, std::u16string serial)
{
    SimKeyboardSetup setup;
    setup.productId = productId;
    setup.serialNumber = std::move(serial);
    return setup;
}

// Sends a device-to-host standard request into a 64-byte buffer with a 1000 timeout, and returns
// how many bytes came back; the transfer's result goes out through status.
std::uint32_t getDeviceDescriptor(UsbDeviceHandle& handle, IOReturn& status)
{
    std::uint8_t buffer[64] = {};
    std::uint32_t done = 0;
    // The request length is the whole buffer, so the device decides how much to return; an 18-byte
    // reply fits with room to spare.
    status = handle.controlTransfer({0x80, 6, 0x0100, 0, sizeof buffer}, buffer, 1000, done);
    return done;
}

TEST(SimBus, ListsInAttachOrderWithFreshIdsPerAttach)
{
    auto bus = SimBus::create();
    const ServiceId first = bus->attach(keyboard(0x1730, u"A"));
    const ServiceId second = bus->attach(keyboard(0x1750, u"B"));

    const auto usb = bus->listServices(kUsbDeviceClass);
    ASSERT_EQ(usb, (std::vector<ServiceId>{first, second}));
    // The vendor id is kQorVendorId whatever the setup says; only the product id comes from the
    // keyboard helper.
    EXPECT_EQ(bus->readDeviceIds(second), (DeviceIds{kQorVendorId, 0x1750, 0x0040}));

    // The HID services have ids of their own, apart from the USB ones: device ids answer only for
    // USB services, and HID properties only for HID services.
    const auto hid = bus->listServices(kHidDeviceClass);
    ASSERT_EQ(hid.size(), 2u);
    EXPECT_EQ(bus->readDeviceIds(hid[0]), std::nullopt);
    EXPECT_EQ(bus->readHidProperties(hid[1])->serialNumber, u"B");
    EXPECT_EQ(bus->readHidProperties(first), std::nullopt);
    EXPECT_TRUE(bus->listServices("IOSomethingElse").empty());

    // Each listing took one reference per id, so both lists are released before the count is
    // checked.
    for (const ServiceId id : usb)
        bus->release(id);
    for (const ServiceId id : hid)
        bus->release(id);
    EXPECT_EQ(bus->retainCount(first), 1u);  // the bus's own while plugged in

    // Detach reports true only the first time for a given id.
    ASSERT_TRUE(bus->detach(first));
    EXPECT_FALSE(bus->detach(first));
    // Ids are never reused: a replugged keyboard with the same setup gets a new id, higher than
    // any given out before.
    const ServiceId replugged = bus->attach(keyboard(0x1730, u"A"));
    EXPECT_GT(replugged, second);
    EXPECT_EQ(bus->listServices(kUsbDeviceClass), (std::vector<ServiceId>{second, replugged}));
}

TEST(SimBus, DetachInvalidatesOpenHandlesAndTheLogRecordsEveryTransfer)
{
    auto bus = SimBus::create();
    const ServiceId id = bus->attach(keyboard(0x1740, u"S"));
    IOReturn status = kIOReturnError;
    auto handle = bus->open(id, status);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(status, kIOReturnSuccess);
    EXPECT_EQ(bus->openHandles(), 1u);

    // The standard device request is answered in full with 18 bytes and success.
    EXPECT_EQ(getDeviceDescriptor(*handle, status), 18u);
    EXPECT_EQ(status, kIOReturnSuccess);

    std::uint8_t out[3] = {1, 2, 3};
    std::uint32_t done = 99;
    // The simulated keyboard stalls this class OUT request, and a failed transfer leaves done
    // exactly as the caller set it (99).
    EXPECT_EQ(handle->controlTransfer({0x21, 1, 7, 2, 3}, out, 1000, done), kIOUSBPipeStalled);
    EXPECT_EQ(done, 99u);

    // The handle outlives the device. After detach its transfers fail with kIOReturnNoDevice and
    // report 0 bytes, config reads come back empty, and the id can no longer be opened.
    ASSERT_TRUE(bus->detach(id));
    EXPECT_EQ(getDeviceDescriptor(*handle, status), 0u);
    EXPECT_EQ(status, kIOReturnNoDevice);
    EXPECT_TRUE(handle->readConfigBlock(0).empty());
    EXPECT_EQ(bus->open(id, status), nullptr);
    EXPECT_EQ(status, kIOReturnNoDevice);

    // Failed transfers are logged too: the stall and the transfer after detach make three entries,
    // together with the first. Each entry keeps the setup packet, a copy of the OUT bytes, the
    // result and the calling thread.
    const auto log = bus->transfers();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].done, 18u);
    EXPECT_EQ(log[1].setup, (SetupPacket{0x21, 1, 7, 2, 3}));
    EXPECT_EQ(log[1].outData, (std::vector<std::uint8_t>{1, 2, 3}));
    EXPECT_EQ(log[1].status, kIOUSBPipeStalled);
    EXPECT_EQ(log[2].status, kIOReturnNoDevice);
    EXPECT_EQ(log[2].thread, std::this_thread::get_id());

    // openHandles counts live handle objects, so it only falls when the last one is destroyed, not
    // when the device goes away.
    handle.reset();
    EXPECT_EQ(bus->openHandles(), 0u);
}

TEST(SimBus, OpenDeniedReportsPrivilegeViolation)
{
    auto bus = SimBus::create();
    SimKeyboardSetup setup;
    setup.openDenied = true;
    const ServiceId id = bus->attach(setup);
    IOReturn status = kIOReturnSuccess;
    // A denied open returns no handle, reports kIOReturnNotPrivileged, and leaves openCount at
    // zero.
    EXPECT_EQ(bus->open(id, status), nullptr);
    EXPECT_EQ(status, kIOReturnNotPrivileged);
    EXPECT_EQ(bus->openCount(), 0u);
}

} // namespace

#include "platform/cf/RunLoop.h"
#include "support/SimBusFixture.h"

namespace {

using namespace std::chrono_literals;

using SimBusTest = SimBusFixture;

// m_bus and m_clock come from SimBusFixture. The loop is reset first so that no report left over
// from another test runs during this one.
TEST_F(SimBusTest, ScheduledPlugEventsFollowTheManualClockAndReachSubscribersOnTheirLoop)
{
    platform::cf::RunLoop& loop = platform::cf::RunLoop::current();
    loop.resetForTests();

    std::vector<std::string> events;
    std::vector<ServiceId> arrived;
    auto subscription = m_bus->subscribe(kUsbDeviceClass, {[&](ServiceId id) {
                                                               events.push_back("arrived");
                                                               arrived.push_back(id);
                                                           },
                                                           [&](ServiceId) { events.push_back("removed"); }});
    ASSERT_NE(subscription, nullptr);
    // Subscribing to a class the bus does not serve gives no subscription.
    EXPECT_EQ(m_bus->subscribe("IOSomethingElse", {}), nullptr);

    m_bus->attachAfter(800ms, keyboard(0x1742, u"D"));
    // One millisecond short of the delay, the keyboard is not there yet.
    m_clock.advance(799ms);
    EXPECT_TRUE(m_bus->listServices(kUsbDeviceClass).empty());
    m_clock.advance(1ms);  // the watch runs the attach without anyone touching the bus
    EXPECT_TRUE(events.empty());  // reports wait for the subscriber's loop
    loop.runUntilIdle();
    ASSERT_EQ(events, (std::vector<std::string>{"arrived"}));
    EXPECT_EQ(m_bus->retainCount(arrived[0]), 2u);  // the bus's and the subscriber's

    m_bus->detachAfter(100ms, arrived[0]);
    m_clock.advance(100ms);
    loop.runUntilIdle();
    EXPECT_EQ(events, (std::vector<std::string>{"arrived", "removed"}));
    // The subscriber owns the reference that came with its arrival report. Once the bus has let go
    // of the detached device, releasing that reference brings the count to zero.
    m_bus->release(arrived[0]);
    EXPECT_EQ(m_bus->retainCount(arrived[0]), 0u);

    // A report still queued when the subscription ends is dropped, its reference released.
    const ServiceId late = m_bus->attach(keyboard(0x1740, u"E"));
    // Ending the subscription before the loop runs drops the queued arrival for late. Only the
    // bus's own reference remains, and no third event is recorded.
    subscription.reset();
    loop.runUntilIdle();
    EXPECT_EQ(events.size(), 2u);
    EXPECT_EQ(m_bus->retainCount(late), 1u);
}

} // namespace
