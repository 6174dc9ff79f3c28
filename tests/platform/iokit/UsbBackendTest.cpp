/*
 * Tests which USB backend usbBackend() returns. With no backend installed, QOR_USB_BACKEND=sim
 * gives a simulated bus holding one Qor keyboard. ScopedUsbBackend installs a backend for a scope
 * and puts back the one before it when the scope ends, even when nested.
 * simKeyboardFromEnvironment builds the simulated keyboard's setup from the QOR_SIM_* variables,
 * reporting any value it does not know.
 */
#include "platform/iokit/UsbBackend.h"

#include "platform/iokit/VendorId.h"
#include "platform/iokit/sim/SimBus.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::iokit;
using testing_support::ScopedEnv;

TEST(UsbBackend, EnvironmentChoosesTheSimulatedKeyboard)
{
    // Clears any installed backend, so the choice falls to the environment variable set next.
    const ScopedUsbBackend none(nullptr);
    const ScopedEnv sim("QOR_USB_BACKEND", "sim");
    UsbBackend& backend = usbBackend();
    EXPECT_NE(dynamic_cast<SimBus*>(&backend), nullptr);
    const auto services = backend.listServices(kUsbDeviceClass);
    ASSERT_EQ(services.size(), 1u);
    EXPECT_EQ(backend.readDeviceIds(services[0])->vendorId, kQorVendorId);
    // The listing took a reference, so it is given back.
    backend.release(services[0]);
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

#include "platform/iokit/sim/SimEnvironment.h"

namespace {

TEST(UsbBackend, SimulatedKeyboardFromTheEnvironment)
{
    // With none of the variables set, the keyboard is the 0x1740 model, starting in normal mode.
    const SimKeyboardSetup plain = simKeyboardFromEnvironment();
    EXPECT_EQ(plain.productId, 0x1740);
    EXPECT_FALSE(plain.startInDfuMode);

    {
        const ScopedEnv model("QOR_SIM_MODEL", "61");
        const ScopedEnv mode("QOR_SIM_MODE", "dfu");
        const ScopedEnv manifestation("QOR_SIM_MANIFESTATION", "self-reset");
        const ScopedEnv fault("QOR_SIM_FAULT", "block-error");
        const SimKeyboardSetup chosen = simKeyboardFromEnvironment();
        EXPECT_EQ(chosen.productId, 0x1750);
        EXPECT_EQ(chosen.product, u"Vessa61");
        EXPECT_TRUE(chosen.startInDfuMode);
        EXPECT_EQ(chosen.manifestation, eManifestation::SelfReset);
        // With self-reset manifestation chosen, the 0x04 bit of the DFU-mode attributes is clear.
        EXPECT_EQ(chosen.dfuModeAttributes & 0x04, 0);
        EXPECT_TRUE(chosen.errorAtBlock.has_value());
    }

    const ScopedEnv fault("QOR_SIM_FAULT", "melted");
    testing::internal::CaptureStderr();
    // An unknown fault is reported on stderr and leaves no error block set.
    EXPECT_FALSE(simKeyboardFromEnvironment().errorAtBlock.has_value());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "QOR_SIM_FAULT: unknown value 'melted'; using the default\n");
}

} // namespace
