#include "platform/iokit/sim/SimKeyboard.h"

#include <algorithm>
#include <cstring>

namespace platform::iokit {
namespace {

constexpr std::uint8_t kGetDescriptor = 6;
constexpr std::uint8_t kDeviceDescriptor = 1;
constexpr std::uint8_t kConfigDescriptor = 2;
constexpr std::uint8_t kStringDescriptor = 3;

void put16(std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

} // namespace

SimKeyboard::SimKeyboard(SimKeyboardSetup setup) : m_setup(std::move(setup)) {}

DeviceIds SimKeyboard::deviceIds() const { return {m_setup.vendorId, m_setup.productId, m_setup.bcdDevice}; }

HidProperties SimKeyboard::hidProperties() const
{
    HidProperties properties;
    properties.vendorId = m_setup.vendorId;
    properties.productId = m_setup.productId;
    properties.versionNumber = m_setup.bcdDevice;
    properties.manufacturer = m_setup.manufacturer;
    properties.product = m_setup.product;
    properties.serialNumber = m_setup.serialNumber;
    return properties;
}

std::vector<std::uint8_t> SimKeyboard::deviceDescriptor() const
{
    std::vector<std::uint8_t> d = {18, kDeviceDescriptor};
    put16(d, 0x0200);              // bcdUSB
    d.insert(d.end(), {0, 0, 0, 64}); // class, subclass, protocol, bMaxPacketSize0
    put16(d, m_setup.vendorId);
    put16(d, m_setup.productId);
    put16(d, m_setup.bcdDevice);
    d.insert(d.end(), {m_setup.iManufacturer, m_setup.iProduct, m_setup.iSerialNumber, 1});
    if (m_setup.descriptorFault == eDescriptorFault::DeviceShort)
        d.resize(12);
    if (m_setup.descriptorFault == eDescriptorFault::DeviceLengthBelow18)
        d[0] = 9;
    return d;
}

std::vector<std::uint8_t> SimKeyboard::configBlock() const
{
    const std::uint8_t interfaces = m_setup.hasDfuInterface ? 2 : 1;
    std::vector<std::uint8_t> c = {9, kConfigDescriptor, 0, 0, interfaces, 1, 0, 0x80, 50};
    // The keyboard's HID interface: interface, HID descriptor (type 0x21 like the DFU
    // functional descriptor, so a parser must know whose it is), one interrupt endpoint.
    c.insert(c.end(), {9, 4, 0, 0, 1, 3, 1, 1, 0});
    c.insert(c.end(), {9, 0x21, 0x11, 0x01, 0, 1, 0x22, 63, 0});
    const std::size_t endpoint = c.size();
    c.insert(c.end(), {7, 5, 0x81, 3, 8, 0, 10});
    if (m_setup.hasDfuInterface) {
        c.insert(c.end(), {9, 4, m_setup.dfuInterfaceNumber, 0, 0, 0xFE, 1, m_setup.dfuInterfaceProtocol, 0});
        if (m_setup.hasDfuFunctionalDescriptor) {
            c.insert(c.end(), {9, 0x21, m_setup.dfuAttributes});
            put16(c, m_setup.wDetachTimeOut);
            put16(c, m_setup.wTransferSize);
            put16(c, 0x0110);
        }
    }
    std::size_t total = c.size();
    switch (m_setup.descriptorFault) {
    case eDescriptorFault::ConfigLengthZero: c[endpoint] = 0; break;
    case eDescriptorFault::ConfigLengthOne:
        c.push_back(1);
        total = c.size();
        break;
    case eDescriptorFault::ConfigTooLong: c[c.size() - (m_setup.hasDfuInterface ? 9 : 7)] = 40; break;
    case eDescriptorFault::ConfigTotalTooLarge: total += 100; break;
    default: break;
    }
    c[2] = static_cast<std::uint8_t>(total & 0xFF);
    c[3] = static_cast<std::uint8_t>(total >> 8);
    return c;
}

std::optional<std::vector<std::uint8_t>> SimKeyboard::stringDescriptor(std::uint8_t index) const
{
    if (index == 0)
        return std::vector<std::uint8_t>{4, kStringDescriptor, 0x09, 0x04};  // English (US)
    const std::u16string* text = nullptr;
    if (index == m_setup.iManufacturer)
        text = &m_setup.manufacturer;
    else if (index == m_setup.iProduct)
        text = &m_setup.product;
    else if (index == m_setup.iSerialNumber)
        text = &m_setup.serialNumber;
    if (text == nullptr)
        return std::nullopt;
    std::vector<std::uint8_t> s = {0, kStringDescriptor};
    for (const char16_t unit : *text)
        put16(s, static_cast<std::uint16_t>(unit));
    std::size_t claimed = std::min<std::size_t>(s.size(), 254);
    s.resize(claimed);
    if (m_setup.descriptorFault == eDescriptorFault::StringLongerThanReceived)
        claimed = std::min<std::size_t>(claimed + 40, 254);
    if (m_setup.descriptorFault == eDescriptorFault::StringWrongType)
        s[1] = 2;
    s[0] = static_cast<std::uint8_t>(claimed);
    return s;
}

IOReturn SimKeyboard::handleRequest(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done)
{
    if (setup.bmRequestType == 0x80 && setup.bRequest == kGetDescriptor)
        return answerGetDescriptor(setup, data, done);
    return kIOUSBPipeStalled;
}

IOReturn SimKeyboard::answerGetDescriptor(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done) const
{
    const auto type = static_cast<std::uint8_t>(setup.wValue >> 8);
    const auto index = static_cast<std::uint8_t>(setup.wValue & 0xFF);
    std::optional<std::vector<std::uint8_t>> reply;
    if (type == kDeviceDescriptor && index == 0)
        reply = deviceDescriptor();
    else if (type == kConfigDescriptor && index == 0)
        reply = configBlock();
    else if (type == kStringDescriptor)
        reply = stringDescriptor(index);
    if (!reply)
        return kIOUSBPipeStalled;
    const std::size_t n = std::min<std::size_t>(reply->size(), setup.wLength);
    if (n > 0)
        std::memcpy(data, reply->data(), n);
    done = static_cast<std::uint32_t>(n);
    return kIOReturnSuccess;
}

} // namespace platform::iokit
