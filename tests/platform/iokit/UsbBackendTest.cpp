#include "platform/iokit/UsbBackend.h"

#include "platform/iokit/VendorId.h"
#include "platform/iokit/sim/SimBus.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace platform::iokit;

TEST(UsbBackend, EnvironmentChoosesTheSimulatedKeyboard)
{
    const std::shared_ptr<UsbBackend> saved = setUsbBackend(nullptr);
    ::setenv("QOR_USB_BACKEND", "sim", 1);
    {
        UsbBackend& backend = usbBackend();
        EXPECT_NE(dynamic_cast<SimBus*>(&backend), nullptr);
        const auto services = backend.listServices(kUsbDeviceClass);
        ASSERT_EQ(services.size(), 1u);
        EXPECT_EQ(backend.readDeviceIds(services[0])->vendorId, kQorVendorId);
        backend.release(services[0]);
    }
    ::unsetenv("QOR_USB_BACKEND");
    setUsbBackend(saved);
}

TEST(UsbBackend, ScopedBackendIsRestored)
{
    auto outer = SimBus::create();
    auto inner = SimBus::create();
    const ScopedUsbBackend scope(outer);
    {
        const ScopedUsbBackend nested(inner);
        EXPECT_EQ(&usbBackend(), inner.get());
    }
    EXPECT_EQ(&usbBackend(), outer.get());
}

} // namespace
