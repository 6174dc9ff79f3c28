#pragma once

#include "platform/Clock.h"
#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/libusb/LibusbBackend.h"
#include "platform/iokit/umockdev/UmockdevHost.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

/// A manual clock, a umockdev test bed serving a fresh simulated bus on it, and a libusb backend
/// started on the test bed, installed as the process's clock and USB backend. Fails when the
/// preload library is missing.
class UmockdevFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(platform::iokit::UmockdevHost::isPreloaded())
            << "libumockdev-preload.so.0 is not loaded: run this program under umockdev-wrapper or LD_PRELOAD";
        m_pHost = std::make_unique<platform::iokit::UmockdevHost>();
        m_libusb = std::make_shared<platform::iokit::LibusbBackend>();
        ASSERT_TRUE(m_libusb->isAvailable());
        m_pScope = std::make_unique<platform::iokit::ScopedUsbBackend>(m_libusb);
    }

    void TearDown() override
    {
        for (const auto service : m_held)
            m_libusb->release(service);
        m_pScope.reset();
        m_libusb.reset();
        m_pHost.reset();
    }

    /// The libusb services of the keyboards (vendor kQorVendorId), held until the test ends.
    std::vector<platform::iokit::ServiceId> listKeyboards()
    {
        std::vector<platform::iokit::ServiceId> keyboards;
        for (const auto service : m_libusb->listServices(platform::iokit::kUsbDeviceClass)) {
            const auto ids = m_libusb->readDeviceIds(service);
            if (ids && ids->vendorId == platform::iokit::kQorVendorId) {
                keyboards.push_back(service);
                m_held.push_back(service);
            } else {
                m_libusb->release(service);
            }
        }
        return keyboards;
    }

    /// The only keyboard libusb lists.
    std::optional<platform::iokit::ServiceId> onlyKeyboard()
    {
        const auto keyboards = listKeyboards();
        if (keyboards.size() != 1)
            return std::nullopt;
        return keyboards.front();
    }

    platform::ManualClock m_clock;
    platform::ScopedClock m_clockScope{m_clock};
    std::unique_ptr<platform::iokit::UmockdevHost> m_pHost;
    std::shared_ptr<platform::iokit::LibusbBackend> m_libusb;
    std::unique_ptr<platform::iokit::ScopedUsbBackend> m_pScope;
    std::vector<platform::iokit::ServiceId> m_held;
};
