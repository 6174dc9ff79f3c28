#pragma once

#include "platform/Clock.h"
#include "platform/iokit/IOReturn.h"
#include "platform/iokit/UsbTypes.h"

#include <cstdint>
#include <thread>
#include <vector>

namespace platform::iokit {

/// One control transfer as the simulated bus saw it.
struct SimTransfer {
    ServiceId service = 0;
    SetupPacket setup;
    std::vector<std::uint8_t> outData;  ///< host-to-device data stage
    IOReturn status = kIOReturnSuccess;
    std::uint32_t done = 0;
    Clock::TimePoint time;  ///< on the process clock
    std::thread::id thread;
};

} // namespace platform::iokit
