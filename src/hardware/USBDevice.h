#pragma once

#include "hardware/USBDescriptor.h"
#include "hardware/USBDeviceInfo.h"
#include "hardware/USBDeviceOSHandle.h"

#include <cstdint>
#include <memory>

namespace Qor::HDK2 {

/// One connection to one USB device: its identity, its configuration block and control
/// transfers on endpoint 0. connect, disconnect, getConfigurationDescriptor and
/// controlTransfer hold the device's recursive mutex, so a device can be shared between
/// threads and postConnect may call back into it.
class USBDevice {
public:
    /// 0 success; otherwise the host's status codes, and kNotConnected of our own.
    using Status = std::uint32_t;
    static constexpr Status kNotConnected = 0x0BADBABE;

    /// One control transfer; wLenDone is filled in on success only.
    struct Request {
        std::uint8_t bmRequestType = 0;
        std::uint8_t bRequest = 0;
        std::uint16_t wValue = 0;
        std::uint16_t wIndex = 0;
        std::uint16_t wLength = 0;
        void* pData = nullptr;  ///< at least wLength bytes, or null without a data stage
        std::uint32_t wLenDone = 0;
    };

    class OSImpl;

    USBDevice();
    virtual ~USBDevice();
    USBDevice(const USBDevice&) = delete;
    USBDevice& operator=(const USBDevice&) = delete;

    /// Connects to a found device, replacing any connection. On failure the device is left
    /// disconnected (nothing is sent to a previous device any more) and the result is false.
    bool connect(const USBDeviceOSHandle& handle);
    /// Releases the connection; `info` keeps the identity of the device that was connected.
    void disconnect();

    bool isConnected() const { return m_connected; }
    const USBDeviceOSHandle& getHandle() const { return m_handle; }
    const USBDeviceInfo& getInfo() const { return m_info; }

    /// The first descriptor of configuration index 0, valid while connected. `totalLength`
    /// is its wTotalLength bounded by the bytes actually held. Null (and 0) when not
    /// connected or when the block cannot be read.
    const USB::DescriptorHeader* getConfigurationDescriptor(std::uint32_t& totalLength);

    /// One synchronous control transfer; kNotConnected without an open device. On failure
    /// the request is left unchanged.
    virtual Status controlTransfer(Request& request);

    /// The text of a status code; "unknown" for a code not in the table.
    static const char* statusAsString(Status status);

    /// Reads a device's identity without connecting a USBDevice; false when it cannot be opened.
    static bool getDeviceInfoForOSHandle(const USBDeviceOSHandle& handle, USBDeviceInfo& info, bool withStrings);

protected:
    /// Called by connect after a successful connection, with the mutex held.
    virtual void postConnect() {}

private:
    std::unique_ptr<OSImpl> m_pImpl;
    bool m_connected = false;
    USBDeviceOSHandle m_handle;
    USBDeviceInfo m_info;
};

} // namespace Qor::HDK2
