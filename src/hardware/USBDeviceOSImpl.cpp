/*
 * Keeps one opened USB device for a USBDevice and reads its identity with control transfers.
 * connect opens the handle's service on the handle's own backend and retains it there, since the
 * handle holds no reference; disconnect drops the open device, releases the service and forgets
 * the cached configuration block. Descriptor reads are standard USB GET_DESCRIPTOR requests sent
 * through deviceRequest, which records how many bytes arrived.
 */
#include "hardware/USBDeviceOSImpl.h"

#include "hardware/OpenDeniedReport.h"
#include "platform/iokit/IOReturn.h"
#include "platform/iokit/UsbBackend.h"

#include "gp/StringUtil.h"

#include <array>
#include <cstdio>

namespace Qor::HDK2 {
namespace {

// A standard USB device descriptor is 18 bytes; its string indices sit at offsets 14 to 16.
constexpr std::size_t kDeviceDescriptorLength = 18;

std::string toUtf8(const std::u16string& units) { return GP::StringUtil::fromUTF<char16_t>(units.data(), units.size()); }

} // namespace

USBDevice::OSImpl::~OSImpl() { disconnect(); }

bool USBDevice::OSImpl::connect(const USBDeviceOSHandle& handle)
{
    // The reference is retained on the backend that opened the handle.
    auto interface = getUSBDeviceInterfaceFor(handle);
    // Opening first means a failed open leaves any earlier connection untouched.
    if (!interface)
        return false;
    disconnect();
    m_pBackend = handle.backend;
    m_pBackend->retain(handle.service);
    m_service = handle.service;
    m_pInterface = std::move(interface);
    return true;
}

void USBDevice::OSImpl::disconnect()
{
    // The open device goes before the service reference that backs it.
    m_pInterface.reset();
    if (m_service != 0)
        m_pBackend->release(m_service);
    m_service = 0;
    m_pBackend.reset();
    m_configBlock.clear();
    m_configBlockRead = false;
}

bool USBDevice::OSImpl::getDeviceInfo(USBDeviceInfo& info) const { return getDeviceInfo(m_pInterface.get(), info, true); }

bool USBDevice::OSImpl::getDriverVersion(std::string&) const { return false; }

bool USBDevice::OSImpl::getDriverVersion(std::uint32_t&) const { return false; }

const std::vector<std::uint8_t>& USBDevice::OSImpl::configurationBlock()
{
    // An empty read still counts as read and is not retried until the next connection.
    if (!m_configBlockRead && m_pInterface) {
        m_configBlock = m_pInterface->readConfigBlock(0);
        m_configBlockRead = true;
    }
    return m_configBlock;
}

std::unique_ptr<USBDevice::OSImpl::Interface> USBDevice::OSImpl::getUSBDeviceInterfaceFor(const USBDeviceOSHandle& handle)
{
    if (!handle.backend)
        return nullptr;
    platform::iokit::IOReturn status = platform::iokit::kIOReturnSuccess;
    auto interface = handle.backend->open(handle.service, status);
    if (!interface) {
        std::printf("Couldn't create a USB device interface (%08x)\n", status);
        // Only a privilege refusal is reported further, with ids from the host's cache since the
        // device itself could not be opened.
        if (status == platform::iokit::kIOReturnNotPrivileged)
            if (const auto ids = handle.backend->readDeviceIds(handle.service))
                OpenDeniedReport::report(*ids);
        return nullptr;
    }
    return interface;
}

bool USBDevice::OSImpl::getDeviceInfo(Interface* interface, USBDeviceInfo& info, bool withStrings)
{
    if (interface == nullptr)
        return false;
    const platform::iokit::DeviceIds ids = interface->deviceIds();
    info.vendorId = ids.vendorId;
    info.productId = ids.productId;
    info.bcdDevice = ids.bcdDevice;
    // Without strings no request is sent; the ids come from the open device.
    if (!withStrings)
        return true;

    std::array<std::uint8_t, 256> descriptor{};
    // GET_DESCRIPTOR for the device descriptor: device-to-host, descriptor type 1, index 0.
    Request request{0x80, 6, 0x0100, 0, static_cast<std::uint16_t>(descriptor.size()), descriptor.data(), 0};
    const Status status = deviceRequest(*interface, request);
    if (status != 0) {
        std::printf("getDeviceDescriptor() failed with status 0x%x (%s)\n", status, statusAsString(status));
        return false;
    }
    // Both the claimed and the received length must cover the string indices.
    if (request.wLenDone < kDeviceDescriptorLength || descriptor[0] < kDeviceDescriptorLength)
        return false;

    std::string* const fields[] = {&info.manufacturer, &info.product, &info.serialNumber};
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        // Bytes 14, 15 and 16 hold the manufacturer, product and serial string indices; index 0
        // means no string, so the field is cleared.
        const std::uint8_t index = descriptor[14 + i];
        std::u16string text;
        if (index != 0 && getDescriptorString(*interface, index, text))
            *fields[i] = toUtf8(text);
        else
            fields[i]->clear();
    }
    return true;
}

bool USBDevice::OSImpl::getDescriptorString(Interface& interface, std::uint8_t index, std::u16string& text)
{
    std::array<std::uint8_t, 512> descriptor{};
    // GET_DESCRIPTOR with descriptor type 3 in the high byte and the string index in the low byte.
    Request request{0x80, 6, static_cast<std::uint16_t>(0x0300 | index), 0, static_cast<std::uint16_t>(descriptor.size()),
                    descriptor.data(), 0};
    if (deviceRequest(interface, request) != 0 || request.wLenDone < 2)
        return false;
    // Byte 1 must be the string type 3 and bLength must cover the 2-byte header.
    if (descriptor[1] != 3 || descriptor[0] < 2)
        return false;
    text.clear();
    // Only bytes the device actually sent count, whatever bLength claims.
    const std::uint32_t length = std::min<std::uint32_t>(descriptor[0], request.wLenDone);
    for (std::uint32_t offset = 2; offset + 1 < length; offset += 2)
        text.push_back(static_cast<char16_t>(descriptor[offset] | (descriptor[offset + 1] << 8)));
    return true;
}

USBDevice::Status USBDevice::OSImpl::deviceRequest(Interface& interface, Request& request)
{
    // A transfer that names a length needs a buffer; a zero-length one may go without.
    if (request.pData == nullptr && request.wLength != 0)
        return platform::iokit::kIOReturnBadArgument;
    const platform::iokit::SetupPacket setup{request.bmRequestType, request.bRequest, request.wValue, request.wIndex,
                                             request.wLength};
    std::uint32_t done = 0;
    const Status status = interface.controlTransfer(setup, static_cast<std::uint8_t*>(request.pData),
                                                    platform::iokit::UsbDeviceHandle::kDefaultTimeoutMs, done);
    // On failure wLenDone is left as it was.
    if (status == 0)
        request.wLenDone = done;
    return status;
}

} // namespace Qor::HDK2
