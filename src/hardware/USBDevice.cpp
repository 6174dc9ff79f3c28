#include "hardware/USBDevice.h"

#include "hardware/USBDeviceOSImpl.h"

namespace Qor::HDK2 {

USBDevice::USBDevice() : m_pImpl(std::make_unique<OSImpl>()) {}

USBDevice::~USBDevice() = default;

bool USBDevice::connect(const USBDeviceOSHandle& handle)
{
    std::lock_guard lock(m_pImpl->mutex());
    m_connected = m_pImpl->connect(handle);
    if (!m_connected) {
        // Keep no half of an old connection: requests would still reach the old device
        // while the flag says disconnected.
        m_handle = {};
        m_pImpl->disconnect();
        return false;
    }
    m_handle = handle;
    // A fresh record, so a string the new device fails to deliver is not the old device's.
    USBDeviceInfo info;
    m_pImpl->getDeviceInfo(info);
    m_info = std::move(info);
    postConnect();
    return m_connected;
}

void USBDevice::disconnect()
{
    std::lock_guard lock(m_pImpl->mutex());
    m_connected = false;
    m_handle = {};
    m_pImpl->disconnect();
}

const USB::DescriptorHeader* USBDevice::getConfigurationDescriptor(std::uint32_t& totalLength)
{
    std::lock_guard lock(m_pImpl->mutex());
    totalLength = 0;
    if (m_pImpl->interface() == nullptr)
        return nullptr;
    const auto& block = m_pImpl->configurationBlock();
    if (block.size() < 4)
        return nullptr;
    // wTotalLength is the device's claim; the walk may only cover bytes we hold.
    const std::uint32_t claimed = block[2] | (block[3] << 8);
    totalLength = std::min<std::uint32_t>(claimed, static_cast<std::uint32_t>(block.size()));
    return reinterpret_cast<const USB::DescriptorHeader*>(block.data());
}

USBDevice::Status USBDevice::controlTransfer(Request& request)
{
    std::lock_guard lock(m_pImpl->mutex());
    OSImpl::Interface* interface = m_pImpl->interface();
    if (interface == nullptr)
        return kNotConnected;
    return OSImpl::deviceRequest(*interface, request);
}

bool USBDevice::getDeviceInfoForOSHandle(const USBDeviceOSHandle& handle, USBDeviceInfo& info, bool withStrings)
{
    const auto interface = OSImpl::getUSBDeviceInterfaceFor(handle);
    if (!interface)
        return false;
    return OSImpl::getDeviceInfo(interface.get(), info, withStrings);
}

} // namespace Qor::HDK2
