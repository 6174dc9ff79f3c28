/*
 * Passes each call on an open simulated handle to the bus, together with the attachment it was
 * opened on, and keeps the device IDs as they were at open.
 */
#include "platform/iokit/sim/SimDeviceHandle.h"

namespace platform::iokit {

// m_ids is read once here, so deviceIds keeps the IDs from open time even if the keyboard later
// changes mode.
SimDeviceHandle::SimDeviceHandle(std::shared_ptr<SimBus> bus, std::shared_ptr<SimBus::tAttachment> attachment)
    : m_bus(std::move(bus)), m_attachment(std::move(attachment)), m_ids(m_attachment->keyboard->deviceIds())
{
}

// Gives back the bus's open-handle count taken in SimBus::open.
SimDeviceHandle::~SimDeviceHandle() { m_bus->handleClosed(); }

DeviceIds SimDeviceHandle::deviceIds() const { return m_ids; }

// The timeout is not used; a reply held at the keyboard's gate waits until the gate opens.
IOReturn SimDeviceHandle::controlTransfer(const SetupPacket& setup, std::uint8_t* data, std::uint32_t,
                                          std::uint32_t& done)
{
    return m_bus->transfer(*m_attachment, setup, data, done);
}

std::vector<std::uint8_t> SimDeviceHandle::readConfigBlock(std::uint8_t index)
{
    // Only configuration index 0 exists; any other index gives an empty block.
    if (index != 0)
        return {};
    return m_bus->configBlock(*m_attachment);
}

} // namespace platform::iokit
