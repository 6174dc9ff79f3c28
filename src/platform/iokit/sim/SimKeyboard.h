#pragma once

#include "platform/iokit/IOReturn.h"
#include "platform/iokit/UsbTypes.h"
#include "platform/iokit/sim/SimKeyboardSetup.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace platform::iokit {

/// The simulated keyboard's device side: its descriptors and its answers to control
/// transfers. The bus calls it under its lock; it never calls out.
class SimKeyboard {
public:
    explicit SimKeyboard(SimKeyboardSetup setup);

    const SimKeyboardSetup& setup() const { return m_setup; }
    DeviceIds deviceIds() const;
    HidProperties hidProperties() const;

    /// The descriptors as the keyboard sends them, faults included.
    std::vector<std::uint8_t> deviceDescriptor() const;
    std::vector<std::uint8_t> configBlock() const;
    std::optional<std::vector<std::uint8_t>> stringDescriptor(std::uint8_t index) const;

    /// Answers one request; unknown requests stall.
    IOReturn handleRequest(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done);

private:
    IOReturn answerGetDescriptor(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done) const;

    SimKeyboardSetup m_setup;
};

} // namespace platform::iokit
