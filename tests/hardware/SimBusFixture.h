#pragma once

#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/sim/SimBus.h"

#include <gtest/gtest.h>

#include <memory>

/// A fresh simulated bus installed as the process's USB backend for one test.
class SimBusFixture : public ::testing::Test {
protected:
    std::shared_ptr<platform::iokit::SimBus> m_bus = platform::iokit::SimBus::create();
    platform::iokit::ScopedUsbBackend m_scope{m_bus};
};
