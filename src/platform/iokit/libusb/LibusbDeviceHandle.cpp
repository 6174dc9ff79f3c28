/*
 * Wraps one open libusb device handle for control transfers and configuration reads. A request
 * addressed to an interface first claims that interface if it is DFU; the DFU interfaces are found
 * once from the active configuration. Claimed interfaces are released before the handle is closed.
 * Configuration blocks come from the kernel's sysfs copy when it still matches the device,
 * otherwise from GET_DESCRIPTOR requests.
 */
#include "platform/iokit/libusb/LibusbDeviceHandle.h"

#include "platform/iokit/libusb/LibusbContext.h"
#include "platform/iokit/libusb/LibusbStatus.h"
#include "platform/iokit/libusb/SysfsUsbDescriptors.h"

#include <algorithm>
#include <libusb.h>

namespace platform::iokit {

LibusbDeviceHandle::LibusbDeviceHandle(std::shared_ptr<LibusbContext> context, libusb_device_handle* handle,
                                       DeviceIds ids, std::filesystem::path sysfsRoot)
    : m_context(std::move(context)), m_handle(handle), m_ids(ids), m_sysfsRoot(std::move(sysfsRoot))
{
}

LibusbDeviceHandle::~LibusbDeviceHandle()
{
    // Both succeed or fail harmlessly on a device that is gone.
    for (const std::uint8_t number : m_claimed)
        libusb_release_interface(m_handle, number);
    libusb_close(m_handle);
}

IOReturn LibusbDeviceHandle::controlTransfer(const SetupPacket& setup, std::uint8_t* data, std::uint32_t timeoutMs,
                                             std::uint32_t& done)
{
    // Requests longer than kMaxControlData are refused before anything reaches the device.
    if (setup.wLength > kMaxControlData)
        return kIOReturnBadArgument;
    if (setup.isInterfaceRecipient()) {
        // usbfs wants the interface of a class request claimed; claiming it ourselves avoids
        // its automatic claim and never touches the HID interfaces the kernel drives.
        const IOReturn claimed = claimIfDfuInterface(static_cast<std::uint8_t>(setup.wIndex & 0xFF));
        if (claimed != kIOReturnSuccess)
            return claimed;
    }
    const int result = libusb_control_transfer(m_handle, setup.bmRequestType, setup.bRequest, setup.wValue,
                                               setup.wIndex, data, setup.wLength, timeoutMs == 0 ? 1 : timeoutMs);
    if (result < 0)
        return ioReturnFromLibusb(result);
    done = static_cast<std::uint32_t>(result);
    return kIOReturnSuccess;
}

IOReturn LibusbDeviceHandle::claimIfDfuInterface(std::uint8_t interfaceNumber)
{
    // An interface that is already claimed or is not DFU needs nothing, and both cases count as
    // success.
    if (m_claimed.count(interfaceNumber) != 0 || !isDfuInterface(interfaceNumber))
        return kIOReturnSuccess;
    const int result = libusb_claim_interface(m_handle, interfaceNumber);
    if (result < 0)
        return ioReturnFromLibusb(result);
    m_claimed.insert(interfaceNumber);
    return kIOReturnSuccess;
}

bool LibusbDeviceHandle::isDfuInterface(std::uint8_t interfaceNumber)
{
    // Computed once. If the configuration cannot be read, the empty set is cached and no interface
    // is ever claimed.
    if (!m_dfuInterfaces) {
        std::set<std::uint8_t> numbers;
        libusb_config_descriptor* config = nullptr;
        if (libusb_get_active_config_descriptor(libusb_get_device(m_handle), &config) == LIBUSB_SUCCESS) {
            for (int i = 0; i < config->bNumInterfaces; ++i) {
                const libusb_interface& itf = config->interface[i];
                for (int a = 0; a < itf.num_altsetting; ++a) {
                    const libusb_interface_descriptor& alt = itf.altsetting[a];
                    // Application-specific class with subclass 1 is the DFU class; any alternate
                    // setting marks the whole interface number.
                    if (alt.bInterfaceClass == LIBUSB_CLASS_APPLICATION && alt.bInterfaceSubClass == 0x01)
                        numbers.insert(alt.bInterfaceNumber);
                }
            }
            libusb_free_config_descriptor(config);
        }
        m_dfuInterfaces = std::move(numbers);
    }
    return m_dfuInterfaces->count(interfaceNumber) != 0;
}

std::vector<std::uint8_t> LibusbDeviceHandle::readConfigBlock(std::uint8_t index)
{
    // The kernel's copy costs no transfers; asking the device is for when it cannot be read.
    libusb_device* device = libusb_get_device(m_handle);
    std::uint8_t ports[7] = {};  // USB allows at most seven tiers below the root hub
    // A negative result means the port path could not be had, so only the device is asked. A depth
    // of 0 names the root hub folder.
    const int depth = libusb_get_port_numbers(device, ports, sizeof ports);
    if (depth >= 0) {
        const SysfsUsbDescriptors cached(m_sysfsRoot, libusb_get_bus_number(device),
                                         std::span<const std::uint8_t>(ports, static_cast<std::size_t>(depth)));
        if (auto block = cached.configBlock(libusb_get_device_address(device), index))
            return std::move(*block);
    }
    return requestConfigBlock(index);
}

std::vector<std::uint8_t> LibusbDeviceHandle::requestConfigBlock(std::uint8_t index)
{
    std::uint8_t header[9] = {};
    // The 9-byte header is the configuration descriptor; bytes 2 and 3 hold wTotalLength,
    // little-endian.
    const int headerLength = libusb_get_descriptor(m_handle, LIBUSB_DT_CONFIG, index, header, sizeof header);
    if (headerLength < 4)
        return {};
    // For example, bytes 0x22 and 0x00 give 34, so 34 bytes are requested. A claimed length below
    // 4 still gets a 4-byte buffer, and anything above kMaxControlData is cut to it.
    const std::size_t total = std::min<std::size_t>(header[2] | (header[3] << 8), kMaxControlData);
    std::vector<std::uint8_t> block(std::max<std::size_t>(total, 4));
    const int length =
        libusb_get_descriptor(m_handle, LIBUSB_DT_CONFIG, index, block.data(), static_cast<int>(block.size()));
    if (length < 4)
        return {};
    // The device may send less than was asked for, and only what came is kept.
    block.resize(static_cast<std::size_t>(length));
    return block;
}

} // namespace platform::iokit
