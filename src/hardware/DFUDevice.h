#pragma once

#include "hardware/DFU.h"
#include "hardware/USBDevice.h"

#include "platform/iokit/UsbDeviceHandle.h"

#include <cstdint>
#include <string>

namespace Qor::HDK2 {

/// A USB device that speaks DFU 1.1 and the two vendor reset requests of its firmware.
/// Every request goes through controlTransfer. The waits are those of the process clock and
/// none of them is an interruption point: a quit never cuts a download in half.
class DFUDevice : public USBDevice {
public:
    /// Bounds of our own on waits the device controls.
    static constexpr std::uint32_t kMaxPollWaitMs = 1000;       ///< one dfuDNBUSY wait
    static constexpr std::uint32_t kMaxBusyPerBlockMs = 30000;  ///< all dfuDNBUSY waits of one block
    static constexpr std::uint32_t kMaxBusyPollsPerBlock = 10000;  ///< also bounds polls that ask for no wait
    static constexpr std::uint32_t kMinManifestSearchMs = 20000;
    static constexpr std::uint32_t kMaxManifestSearchMs = 60000;
    static constexpr std::uint32_t kMaxTolerantManifestRounds = 60;
    /// The largest data stage of a control transfer on Linux.
    static constexpr std::uint32_t kMaxControlTransfer = platform::iokit::UsbDeviceHandle::kMaxControlData;
    static constexpr std::uint32_t kReconnectWaitMs = 2500;

    /// USBDevice::connect; true when connected and a DFU interface was found.
    bool connect(const USBDeviceOSHandle& handle);

    /// Fills the DFU fields from the configuration block; false when it cannot be read.
    bool queryDFUInfo();
    bool sendDFUDetach();
    /// Makes sure the device is connected in DFU mode, searching for it when needed.
    bool reconnectInDFUMode();
    bool writeImage(const std::uint8_t* image, std::uint32_t size, DFU::GetStatus& status);
    bool writeDFUData(const DFUClient::Payload& payload, DFU::GetStatus& status);
    bool sendDFUAbort();
    bool returnToAPPMode();

    std::uint8_t getMode() const { return m_mode; }
    std::uint8_t getAttributes() const { return m_bmAttributes; }
    std::uint16_t getDetachTimeOut() const { return m_wDetachTimeOut; }
    std::uint16_t getTransferSize() const { return m_wTransferSize; }
    std::uint16_t getInterfaceNumber() const { return m_interfaceNumber; }

protected:
    void postConnect() override;

private:
    Status request(std::uint8_t bmRequestType, std::uint8_t bRequest, std::uint16_t wValue, void* data,
                   std::uint16_t wLength, std::uint32_t& done);
    bool simpleRequest(std::uint8_t bRequest, std::uint16_t wValue, const char* name);
    bool getStatus(DFU::GetStatus& status);
    bool getState(std::uint8_t& state);
    bool followManifestation(std::uint8_t state, DFU::GetStatus& status);
    bool isManifestationTolerant() const { return (m_bmAttributes & 0x04) != 0; }
    bool willDetach() const { return (m_bmAttributes & 0x08) != 0; }

    std::uint8_t m_mode = 0;  ///< 0 no DFU interface, 1 run-time mode, 2 DFU mode
    std::uint8_t m_bmAttributes = 0;
    std::uint16_t m_wDetachTimeOut = 0;
    std::uint16_t m_wTransferSize = 0;
    std::uint16_t m_interfaceNumber = 0;
};

} // namespace Qor::HDK2
