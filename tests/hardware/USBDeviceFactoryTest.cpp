/*
 * Exercises the factory that walks the simulated bus with a device filter and reports each
 * matching service through found and removed callbacks. A one-pass search (listen false) calls
 * found synchronously on the calling thread and leaves the factory uninitialised. A listening
 * search (listen true) stays initialised, and it delivers later attach and detach reports only
 * when the starting thread's run loop is run. The tests also require that bus reference counts
 * return to their starting values, that a handle keeps the backend it was found on, and that HID
 * identity reads are cached per backend until a listener sees the service leave.
 */
#include "hardware/USBDeviceFactory.h"

#include "hardware/HIDDevice.h"
#include "hardware/USBDevice.h"
#include "hardware/USBDeviceDB.h"
#include "support/SimBusFixture.h"

#include "platform/cf/RunLoop.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace Qor::HDK2;
using namespace platform::iokit;
using DB = USBDeviceDB;

// Only the ids and the serial differ between sim keyboards built here. The serial defaults to "S",
// so devices attached without one share it.
SimKeyboardSetup device(std::uint16_t vendorId, std::uint16_t productId, std::u16string serial = u"S")
{
    SimKeyboardSetup setup;
    setup.vendorId = vendorId;
    setup.productId = productId;
    setup.serialNumber = std::move(serial);
    return setup;
}

class USBDeviceFactoryTest : public SimBusFixture {
protected:
    /// Runs one synchronous pass and gives the services reported, in order.
    std::vector<std::uint32_t> findAll(const USBDeviceFilter& filter, bool* started = nullptr)
    {
        std::vector<std::uint32_t> found;
        // A fresh local factory per call makes each search independent; it is destroyed before the
        // list is returned.
        USBDeviceFactory factory;
        // Only found is set; the removed callback is left empty, since a one-pass search never
        // reports removals.
        factory.setCallbacks([&](const USBDeviceOSHandle& h, const USBDeviceFilter&) { found.push_back(h.service); },
                             {});
        // false asks for a single pass. The return value says whether the search could start, and
        // the caller may capture it through started.
        const bool ok = factory.initWithDeviceFilter(filter, false);
        if (started != nullptr)
            *started = ok;
        // After a one-pass search the factory is not left initialised, whether or not the search
        // started.
        EXPECT_FALSE(factory.isInitialised());
        return found;
    }
};

TEST_F(USBDeviceFactoryTest, OnePassFindsWhatEachFilterNamesInBusOrder)
{
    // Attach order is the order services are reported in, and every expected list below follows
    // it. "other" carries a Qor product id under a foreign vendor, so only the product-only and
    // every-device filters find it.
    const std::uint32_t other = m_bus->attach(device(0x046D, 0x1740));
    const std::uint32_t foreignProduct = m_bus->attach(device(DB::QorVendorID, 0x1800));
    const std::uint32_t variant = m_bus->attach(device(DB::QorVendorID, 0x1731));
    const std::uint32_t first = m_bus->attach(device(DB::QorVendorID, 0x1740, u"A"));
    const std::uint32_t inDfu = m_bus->attach(device(DB::QorVendorID, 0x1742));
    const std::uint32_t second = m_bus->attach(device(DB::QorVendorID, 0x1740, u"B"));
    // The HID services appear in the same order as the keyboards: hid[3] and hid[5] belong to
    // "first" and "second". Releasing them afterwards drops only the references this listing took.
    const std::vector<std::uint32_t> hid = m_bus->listServices(kHidDeviceClass);
    for (const std::uint32_t id : hid)
        m_bus->release(id);

    USBDeviceFilter anyQor = DB::Vessa25DFU;
    // With the product cleared, the DFU filter matches on vendor alone and so finds the same five
    // services as QorUSBDevices.
    anyQor.productId = 0;
    struct Case {
        const char* name;
        USBDeviceFilter filter;
        std::vector<std::uint32_t> expected;
    };
    // Every case here must start, even those that find nothing, such as a class no service has or
    // the audio driver class.
    const Case cases[] = {
        {"vendor only", DB::QorUSBDevices, {foreignProduct, variant, first, inDfu, second}},
        {"the series' DFU filter without product", anyQor, {foreignProduct, variant, first, inDfu, second}},
        {"every device", DB::USBDevices, {other, foreignProduct, variant, first, inDfu, second}},
        {"vendor and product", DB::Vessa49DFU, {first, second}},
        {"DFU-mode product", {eUSBDeviceTypeVendor, DB::QorDFUGUID, "IOUSBDevice", DB::QorVendorID, 0x1742}, {inDfu}},
        {"product only", {eUSBDeviceTypeUSB, DB::USBGUID, "IOUSBDevice", 0, 0x1740}, {other, first, second}},
        {"HID by product", DB::Vessa49, {hid[3], hid[5]}},
        {"no match", {eUSBDeviceTypeUSB, DB::USBGUID, "IOUSBDevice", 0x1234, 1}, {}},
        {"class nobody has", {eUSBDeviceTypeUSB, DB::USBGUID, "IOFireWireDevice", DB::QorVendorID, 0}, {}},
        {"audio driver class", {eUSBDeviceTypeUSB, "", DB::QorAudioDriverClassName, DB::QorVendorID, 0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool started = false;
        EXPECT_EQ(findAll(c.filter, &started), c.expected);
        EXPECT_TRUE(started);
    }
    // Matching never opens a device, and every reference the passes took is back.
    EXPECT_EQ(m_bus->openCount(), 0u);
    // Each service is back at 1, the bus's own reference, so the passes released every reference
    // they took.
    for (const std::uint32_t id : {other, foreignProduct, variant, first, inDfu, second})
        EXPECT_EQ(m_bus->retainCount(id), 1u);

    // started is preset to true so the check proves findAll overwrote it. With an empty guid and
    // class name the search does not start and reports nothing.
    bool started = true;
    EXPECT_TRUE(findAll({eUSBDeviceTypeUSB, "", "", DB::QorVendorID, 0}, &started).empty());
    EXPECT_FALSE(started);
}

TEST_F(USBDeviceFactoryTest, CallbacksRunOnTheCallingThreadAndMayConnect)
{
    m_bus->attach(device(DB::QorVendorID, 0x1740, u"A"));
    m_bus->attach(device(DB::QorVendorID, 0x1740, u"B"));

    // Search by serial number, from a worker thread as the manifestation search does.
    USBDevice chosen;
    std::thread::id callbackThread;
    // The search runs on a worker thread, and the callback connects from inside
    // initWithDeviceFilter. The device is therefore connected before the start call returns, and
    // on that same thread.
    std::thread worker([&] {
        USBDeviceFactory factory;
        factory.setCallbacks(
            [&](const USBDeviceOSHandle& handle, const USBDeviceFilter& filter) {
                callbackThread = std::this_thread::get_id();
                USBDeviceInfo info;
                // true reads the string descriptors as well, which the serial comparison needs.
                // Only the device with serial "B" is connected.
                if (filter.getDeviceInfoForOSHandle(handle, info, true) && info.serialNumber == "B")
                    chosen.connect(handle);
            },
            {});
        EXPECT_TRUE(factory.initWithDeviceFilter(DB::Vessa49DFU, false));
        EXPECT_TRUE(chosen.isConnected());  // before the start returned
        EXPECT_EQ(callbackThread, std::this_thread::get_id());
    });
    worker.join();

    ASSERT_TRUE(chosen.isConnected());
    EXPECT_EQ(chosen.getInfo().serialNumber, "B");
    std::uint8_t buffer[18] = {};
    // A standard GET_DESCRIPTOR request for the device descriptor, whose full size is 18 bytes.
    USBDevice::Request request{0x80, 6, 0x0100, 0, sizeof buffer, buffer, 0};
    EXPECT_EQ(chosen.controlTransfer(request), 0u);
    // Two references remain: the bus's own and the one connect took. The factory's references were
    // already returned.
    EXPECT_EQ(m_bus->retainCount(chosen.getHandle().service), 2u);
}

TEST_F(USBDeviceFactoryTest, FoundDevicesTalkToTheHostOfTheirSearch)
{
    const std::uint32_t service = m_bus->attach(device(DB::QorVendorID, 0x1740, u"A"));
    std::vector<USBDeviceOSHandle> found;
    USBDeviceFactory factory;
    factory.setCallbacks([&](const USBDeviceOSHandle& handle, const USBDeviceFilter&) { found.push_back(handle); },
                         {});
    ASSERT_TRUE(factory.initWithDeviceFilter(DB::Vessa49DFU, false));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].backend, m_bus);

    // Another host in force now, whose service of the same number is another keyboard.
    const auto other = SimBus::create();
    // From here on "other" is the backend in force. Because it numbers services from the start,
    // its keyboard gets the same id as "service".
    const ScopedUsbBackend installed(other);
    ASSERT_EQ(other->attach(device(DB::QorVendorID, 0x1740, u"OTHER")), service);
    const auto retainedHere = m_bus->retainCount(service);
    const auto retainedThere = other->retainCount(service);

    USBDeviceInfo info;
    // Both the identity read and connect go through found[0].backend, the original bus: serial
    // "A", not "OTHER".
    ASSERT_TRUE(DB::Vessa49DFU.getDeviceInfoForOSHandle(found[0], info, true));
    EXPECT_EQ(info.serialNumber, "A");
    USBDevice keyboard;
    ASSERT_TRUE(keyboard.connect(found[0]));
    EXPECT_EQ(keyboard.getInfo().serialNumber, "A");
    // Connect took one reference on the original bus and none on the new one, and disconnect gave
    // it back.
    EXPECT_EQ(m_bus->retainCount(service), retainedHere + 1);
    EXPECT_EQ(other->retainCount(service), retainedThere);
    keyboard.disconnect();
    EXPECT_EQ(m_bus->retainCount(service), retainedHere);
}

TEST_F(USBDeviceFactoryTest, ListeningReportsEachUnplugAndReplugOnceOnTheStartingThread)
{
    platform::cf::RunLoop& loop = platform::cf::RunLoop::current();
    loop.resetForTests();
    // The foreign-vendor keyboard shares a product id. The vendor filter must skip it both when it
    // is found and when it is removed.
    const std::uint32_t keyboard = m_bus->attach(device(DB::QorVendorID, 0x1740));
    const std::uint32_t foreign = m_bus->attach(device(0x046D, 0x1740));

    std::vector<std::pair<std::string, std::uint32_t>> events;
    std::vector<std::thread::id> threads;
    USBDeviceFactory factory;
    factory.setCallbacks(
        [&](const USBDeviceOSHandle& h, const USBDeviceFilter&) {
            events.emplace_back("found", h.service);
            threads.push_back(std::this_thread::get_id());
        },
        [&](const USBDeviceOSHandle& h, const USBDeviceFilter&) {
            events.emplace_back("removed", h.service);
            threads.push_back(std::this_thread::get_id());
        });
    ASSERT_TRUE(factory.initWithDeviceFilter(DB::QorUSBDevices, true));
    EXPECT_TRUE(factory.isInitialised());
    // Only the Qor keyboard is reported once the loop runs.
    loop.runUntilIdle();
    ASSERT_EQ(events, (decltype(events){{"found", keyboard}}));

    // The bus changes on another thread; the reports wait for this thread's loop.
    std::uint32_t replugged = 0;
    // The detaches and the attach happen on another thread, joined before the check. A count still
    // at 1 shows nothing was delivered on that thread.
    std::thread([&] {
        m_bus->detach(keyboard);
        m_bus->detach(foreign);  // skipped by the software check: reported to nobody
        replugged = m_bus->attach(device(DB::QorVendorID, 0x1740));
    }).join();
    EXPECT_EQ(events.size(), 1u);
    loop.runUntilIdle();
    // Removal and replug arrive in bus order, each reported once, and every callback ran on this
    // test's thread.
    EXPECT_EQ(events, (decltype(events){{"found", keyboard}, {"removed", keyboard}, {"found", replugged}}));
    for (const auto& thread : threads)
        EXPECT_EQ(thread, std::this_thread::get_id());
    // Neither detached service keeps any reference, including the foreign one that was never
    // reported.
    EXPECT_EQ(m_bus->retainCount(keyboard), 0u);
    EXPECT_EQ(m_bus->retainCount(foreign), 0u);

    // After deInit the detach of the replugged keyboard is not reported, and no reference to it
    // remains.
    factory.deInit();
    m_bus->detach(replugged);
    loop.runUntilIdle();
    EXPECT_EQ(events.size(), 3u);
    EXPECT_EQ(m_bus->retainCount(replugged), 0u);

    // The factory can listen again.
    ASSERT_TRUE(factory.initWithDeviceFilter(DB::QorUSBDevices, true));
    // Another of the vendor's products (0x1750) is found after the restart, through the same
    // vendor-wide filter.
    const std::uint32_t later = m_bus->attach(device(DB::QorVendorID, 0x1750));
    loop.runUntilIdle();
    EXPECT_EQ(events.back(), (std::pair<std::string, std::uint32_t>{"found", later}));
}

TEST_F(USBDeviceFactoryTest, HidIdentityIsCachedUntilTheServiceGoes)
{
    // The trailing unpaired surrogate is dropped when the serial is read, which leaves "H-61".
    SimKeyboardSetup setup = device(DB::QorVendorID, 0x1750, u"H-61\xD800");
    setup.bcdDevice = 0x0102;
    const std::uint32_t usb = m_bus->attach(setup);
    const std::uint32_t hid = m_bus->listServices(kHidDeviceClass).at(0);

    USBDeviceInfo info;
    ASSERT_TRUE(USBDeviceFactory::getDeviceInfoForOSHandleWithFilter({hid}, DB::Vessa61, info, false));
    // The product string is the sim's default and does not follow from the product id.
    EXPECT_EQ(info, (USBDeviceInfo{DB::QorVendorID, 0x1750, 0x0102, "Qor", "Vessa49", "H-61"}));

    platform::cf::RunLoop& loop = platform::cf::RunLoop::current();
    loop.resetForTests();
    USBDeviceFactory listener;
    // Only a listening factory evicts cache entries: until its loop runs, the detached keyboard's
    // HID info is still served.
    ASSERT_TRUE(listener.initWithDeviceFilter(DB::QorHIDDevices, true));
    m_bus->detach(usb);
    // Served from the cache though the device is gone, until a factory sees it leave.
    USBDeviceInfo cached;
    EXPECT_TRUE(HIDDevice::OSImpl::getHIDDeviceInfo(hid, cached, true));
    EXPECT_EQ(cached, info);
    loop.runUntilIdle();
    // Once the listener has seen the service go and this listing's reference is released, the
    // lookup fails.
    m_bus->release(hid);
    EXPECT_FALSE(HIDDevice::OSImpl::getHIDDeviceInfo(hid, cached, true));

    // Conversion keeps only the part before the embedded null. Strings of 16383 code units convert
    // whole, while 16384 yields an empty string.
    EXPECT_EQ(fromCFString(u"ab\0cd"), "ab");
    EXPECT_EQ(fromCFString(std::u16string(16383, u'x')).size(), 16383u);
    EXPECT_EQ(fromCFString(std::u16string(16384, u'x')), "");
}

} // namespace

// The HID cache is kept per backend: the same service id on a newly installed bus reads the new
// keyboard, not the cached "FIRST".
TEST_F(USBDeviceFactoryTest, AnotherBackendsHidServicesAreNotServedFromTheCache)
{
    m_bus->attach(device(DB::QorVendorID, 0x1750, u"FIRST"));
    const std::uint32_t hid = m_bus->listServices(kHidDeviceClass).at(0);
    USBDeviceInfo first;
    ASSERT_TRUE(HIDDevice::OSImpl::getHIDDeviceInfo(hid, first, true));
    EXPECT_EQ(first.serialNumber, "FIRST");

    // A new host numbers its services from the start again: the same id, another device.
    const auto other = SimBus::create();
    const ScopedUsbBackend installed(other);
    other->attach(device(DB::QorVendorID, 0x1730, u"SECOND"));
    ASSERT_EQ(other->listServices(kHidDeviceClass).at(0), hid);
    USBDeviceInfo second;
    ASSERT_TRUE(HIDDevice::OSImpl::getHIDDeviceInfo(hid, second, true));
    EXPECT_EQ(second.productId, 0x1730);
    EXPECT_EQ(second.serialNumber, "SECOND");
}
