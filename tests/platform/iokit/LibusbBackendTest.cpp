#include "platform/iokit/libusb/LibusbBackend.h"

#include "platform/cf/RunLoop.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::iokit;

// Runs on machines with or without a USB bus; CI has none.
TEST(LibusbBackend, StartsListsAndShutsDownCleanly)
{
    {
        LibusbBackend backend;
        const auto services = backend.listServices(kUsbDeviceClass);
        for (const ServiceId service : services) {
            EXPECT_TRUE(backend.readDeviceIds(service).has_value());
            backend.release(service);
            EXPECT_EQ(backend.readDeviceIds(service), std::nullopt);
        }
        EXPECT_TRUE(backend.listServices("NoSuchClass").empty());

        IOReturn status = kIOReturnSuccess;
        EXPECT_EQ(backend.open(0xFFFFFF, status), nullptr);
        EXPECT_EQ(status, kIOReturnNoDevice);
        EXPECT_EQ(backend.readHidProperties(0xFFFFFF), std::nullopt);
    }
    // Listening starts and stops cleanly with or without hotplug support.
    {
        LibusbBackend backend;
        auto usb = backend.subscribe(kUsbDeviceClass, {});
        auto hid = backend.subscribe(kHidDeviceClass, {});
        EXPECT_NE(usb, nullptr);
        EXPECT_NE(hid, nullptr);
        EXPECT_EQ(backend.subscribe("NoSuchClass", {}), nullptr);
        platform::cf::RunLoop::current().runUntilIdle();
    }
    // A second session after the first one ended.
    LibusbBackend again;
    for (const ServiceId service : again.listServices(kUsbDeviceClass))
        again.release(service);
}

} // namespace
