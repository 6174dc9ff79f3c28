/*
 * Declares the simulated UsbDeviceHandle that SimBus::open returns; it holds shared ownership of
 * both the bus and one attachment, and cannot be copied.
 */
#pragma once

#include "platform/iokit/UsbDeviceHandle.h"
#include "platform/iokit/sim/SimBus.h"

#include <memory>

namespace platform::iokit {

/// An open handle on one attachment of a simulated keyboard.
class SimDeviceHandle final : public UsbDeviceHandle {
public:
    SimDeviceHandle(std::shared_ptr<SimBus> bus, std::shared_ptr<SimBus::tAttachment> attachment);
    ~SimDeviceHandle() override;
    SimDeviceHandle(const SimDeviceHandle&) = delete;
    SimDeviceHandle& operator=(const SimDeviceHandle&) = delete;

    DeviceIds deviceIds() const override;
    IOReturn controlTransfer(const SetupPacket& setup, std::uint8_t* data, std::uint32_t timeoutMs,
                             std::uint32_t& done) override;
    std::vector<std::uint8_t> readConfigBlock(std::uint8_t index) override;

private:
    std::shared_ptr<SimBus> m_bus;
    // Shared ownership keeps the attachment alive after a detach, so later calls see present false
    // instead of a dangling object.
    std::shared_ptr<SimBus::tAttachment> m_attachment;
    DeviceIds m_ids;
};

} // namespace platform::iokit
