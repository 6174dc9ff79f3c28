#pragma once

#include "platform/iokit/UsbDeviceHandle.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <set>

struct libusb_device_handle;

namespace platform::iokit {

class LibusbContext;

/// An open libusb device. Claims only DFU interfaces, lazily, before the first request whose
/// recipient is one; the kernel's HID driver is never detached.
class LibusbDeviceHandle final : public UsbDeviceHandle {
public:
    /// `sysfsRoot` holds the kernel's copy of the descriptors, read before asking the device.
    LibusbDeviceHandle(std::shared_ptr<LibusbContext> context, libusb_device_handle* handle, DeviceIds ids,
                       std::filesystem::path sysfsRoot);
    ~LibusbDeviceHandle() override;
    LibusbDeviceHandle(const LibusbDeviceHandle&) = delete;
    LibusbDeviceHandle& operator=(const LibusbDeviceHandle&) = delete;

    DeviceIds deviceIds() const override { return m_ids; }
    IOReturn controlTransfer(const SetupPacket& setup, std::uint8_t* data, std::uint32_t timeoutMs,
                             std::uint32_t& done) override;
    std::vector<std::uint8_t> readConfigBlock(std::uint8_t index) override;

private:
    IOReturn claimIfDfuInterface(std::uint8_t interfaceNumber);
    bool isDfuInterface(std::uint8_t interfaceNumber);
    std::vector<std::uint8_t> requestConfigBlock(std::uint8_t index);

    std::shared_ptr<LibusbContext> m_context;
    libusb_device_handle* m_handle = nullptr;
    DeviceIds m_ids;
    std::filesystem::path m_sysfsRoot;
    std::optional<std::set<std::uint8_t>> m_dfuInterfaces;
    std::set<std::uint8_t> m_claimed;
};

} // namespace platform::iokit
