#pragma once

#include "hardware/USBDevice.h"

#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/UsbDeviceHandle.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Qor::HDK2 {

/// The platform part of a USBDevice: the retained service, the open device and the mutex.
class USBDevice::OSImpl {
public:
    using Interface = platform::iokit::UsbDeviceHandle;

    OSImpl() = default;
    /// Releases what is held, like disconnect.
    virtual ~OSImpl();
    OSImpl(const OSImpl&) = delete;
    OSImpl& operator=(const OSImpl&) = delete;

    /// Opens the handle's service on the handle's host and, on success, holds it in place of
    /// any previous one.
    virtual bool connect(const USBDeviceOSHandle& handle);
    virtual void disconnect();
    /// Identity with strings from the open device.
    virtual bool getDeviceInfo(USBDeviceInfo& info) const;
    /// A plain USB device has no driver version.
    virtual bool getDriverVersion(std::string& version) const;
    virtual bool getDriverVersion(std::uint32_t& version) const;

    Interface* interface() const { return m_pInterface.get(); }
    std::recursive_mutex& mutex() { return m_mtx; }
    /// Configuration block 0 of the open device, read once per connection; empty when none.
    const std::vector<std::uint8_t>& configurationBlock();

    /// Opens the handle's service on its host; null without a host.
    static std::unique_ptr<Interface> getUSBDeviceInterfaceFor(const USBDeviceOSHandle& handle);
    static bool getDeviceInfo(Interface* interface, USBDeviceInfo& info, bool withStrings);
    static bool getDescriptorString(Interface& interface, std::uint8_t index, std::u16string& text);
    /// Sends one request on an open device with a finite time-out.
    static Status deviceRequest(Interface& interface, Request& request);

private:
    std::shared_ptr<platform::iokit::UsbBackend> m_pBackend;  // the one that knows m_service
    std::uint32_t m_service = 0;
    std::unique_ptr<Interface> m_pInterface;
    std::recursive_mutex m_mtx;
    std::vector<std::uint8_t> m_configBlock;
    bool m_configBlockRead = false;
};

} // namespace Qor::HDK2
