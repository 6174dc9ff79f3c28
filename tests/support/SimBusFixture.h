#pragma once

#include "platform/Clock.h"
#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/sim/SimBus.h"

#include <gtest/gtest.h>

#include <memory>

/// A manual clock and a fresh simulated bus on it, installed as the process's clock and USB
/// backend for one test.
class SimBusFixture : public ::testing::Test {
protected:
    platform::ManualClock m_clock;
    platform::ScopedClock m_clockScope{m_clock};
    std::shared_ptr<platform::iokit::SimBus> m_bus = platform::iokit::SimBus::create();
    platform::iokit::ScopedUsbBackend m_scope{m_bus};
};
