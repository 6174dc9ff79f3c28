/*
 * Models a USB keyboard that answers control requests in normal or DFU mode, as SimKeyboardSetup
 * describes it. Descriptors are built on each request from the setup and the current mode, and
 * setup faults can corrupt them. handleRequest answers GET_DESCRIPTOR itself and passes class
 * requests to one interface on to the DFU handlers. reattach resets the per-enumeration state when
 * the bus plugs the keyboard in again. m_mtx guards the state that requests, reattach and the
 * accessors share.
 */
#include "platform/iokit/sim/SimKeyboard.h"

#include <algorithm>
#include <cstring>

namespace platform::iokit {
namespace {

constexpr std::uint8_t kGetDescriptor = 6;
constexpr std::uint8_t kDeviceDescriptor = 1;
constexpr std::uint8_t kConfigDescriptor = 2;
constexpr std::uint8_t kStringDescriptor = 3;

// USB fields are little-endian, so the low byte goes first.
void put16(std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Builds a 9-byte DFU functional descriptor: length, type 0x21, attributes, then the detach
// timeout, transfer size and DFU version, each 16 bits.
void putFunctional(std::vector<std::uint8_t>& c, std::uint8_t attributes, std::uint16_t detach, std::uint16_t size)
{
    c.insert(c.end(), {9, 0x21, attributes});
    put16(c, detach);
    put16(c, size);
    put16(c, 0x0110);
}

// wTotalLength sits in bytes 2 and 3 of the configuration header, so c must already hold at least
// four bytes.
void setTotalLength(std::vector<std::uint8_t>& c, std::size_t total)
{
    c[2] = static_cast<std::uint8_t>(total & 0xFF);
    c[3] = static_cast<std::uint8_t>(total >> 8);
}

} // namespace

// m_appBcd starts at the setup's release and changes only in reattach, after a verified image.
SimKeyboard::SimKeyboard(SimKeyboardSetup setup)
    : m_setup(std::move(setup)), m_dfuMode(m_setup.startInDfuMode), m_appBcd(m_setup.bcdDevice)
{
}

DeviceIds SimKeyboard::deviceIds() const
{
    // In DFU mode the low four bits of the product ID become 2; for example, 0x1740 becomes
    // 0x1742. The DFU release number is used as well.
    if (m_dfuMode)
        return {m_setup.vendorId, static_cast<std::uint16_t>((m_setup.productId & 0xFFF0) | 2), m_setup.dfuBcdDevice};
    return {m_setup.vendorId, m_setup.productId, m_appBcd};
}

std::uint16_t SimKeyboard::currentBcdDevice() const { return deviceIds().bcdDevice; }

std::u16string SimKeyboard::serialNumber() const
{
    // DFU mode uses its own serial number only if the setup gives one.
    if (m_dfuMode && m_setup.dfuSerialNumber)
        return *m_setup.dfuSerialNumber;
    return m_setup.serialNumber;
}

HidProperties SimKeyboard::hidProperties() const
{
    const DeviceIds ids = deviceIds();
    HidProperties properties;
    properties.vendorId = ids.vendorId;
    properties.productId = ids.productId;
    properties.versionNumber = ids.bcdDevice;
    properties.manufacturer = m_setup.manufacturer;
    properties.product = m_setup.product;
    properties.serialNumber = serialNumber();
    return properties;
}

std::vector<std::uint8_t> SimKeyboard::deviceDescriptor() const
{
    // The raw descriptor applies only in normal mode; DFU mode always builds its own.
    if (m_setup.rawDeviceDescriptor && !m_dfuMode)
        return *m_setup.rawDeviceDescriptor;
    const DeviceIds ids = deviceIds();
    // The fields add up to the 18 bytes that bLength claims; the final 1 is the number of
    // configurations.
    std::vector<std::uint8_t> d = {18, kDeviceDescriptor};
    put16(d, 0x0200);                 // bcdUSB
    d.insert(d.end(), {0, 0, 0, 64}); // class, subclass, protocol, bMaxPacketSize0
    put16(d, ids.vendorId);
    put16(d, ids.productId);
    put16(d, ids.bcdDevice);
    d.insert(d.end(), {m_setup.iManufacturer, m_setup.iProduct, m_setup.iSerialNumber, 1});
    // DeviceShort sends only 12 bytes while bLength still claims 18; DeviceLengthBelow18 sends all
    // 18 bytes but claims 9.
    if (m_setup.descriptorFault == eDescriptorFault::DeviceShort)
        d.resize(12);
    if (m_setup.descriptorFault == eDescriptorFault::DeviceLengthBelow18)
        d[0] = 9;
    return d;
}

std::vector<std::uint8_t> SimKeyboard::configBlock() const
{
    // The DFU-mode block ignores rawConfigBlock and descriptorFault. Its zero total length is
    // filled in by setTotalLength once all descriptors are in place.
    if (m_dfuMode) {
        std::vector<std::uint8_t> c = {9, kConfigDescriptor, 0, 0, 1, 1, 0, 0x80, 50};
        c.insert(c.end(), {9, 4, 0, 0, 0, 0xFE, 1, 2, 0});
        putFunctional(c, m_setup.dfuModeAttributes, m_setup.wDetachTimeOut, m_setup.dfuModeTransferSize);
        setTotalLength(c, c.size());
        return c;
    }
    // A raw block is returned as it is, with no length patching and no faults.
    if (m_setup.rawConfigBlock)
        return *m_setup.rawConfigBlock;
    const std::uint8_t interfaces = m_setup.hasDfuInterface ? 2 : 1;
    std::vector<std::uint8_t> c = {9, kConfigDescriptor, 0, 0, interfaces, 1, 0, 0x80, 50};
    // The keyboard's HID interface: interface, HID descriptor (type 0x21 like the DFU
    // functional descriptor, so a parser must know whose it is), one interrupt endpoint.
    c.insert(c.end(), {9, 4, 0, 0, 1, 3, 1, 1, 0});
    c.insert(c.end(), {9, 0x21, 0x11, 0x01, 0, 1, 0x22, 63, 0});
    // The endpoint's offset is kept so that ConfigLengthZero can zero its length byte.
    const std::size_t endpoint = c.size();
    c.insert(c.end(), {7, 5, 0x81, 3, 8, 0, 10});
    if (m_setup.hasDfuInterface) {
        // The DFU runtime interface takes its number and protocol from the setup, and its
        // functional descriptor is optional.
        c.insert(c.end(), {9, 4, m_setup.dfuInterfaceNumber, 0, 0, 0xFE, 1, m_setup.dfuInterfaceProtocol, 0});
        if (m_setup.hasDfuFunctionalDescriptor)
            putFunctional(c, m_setup.dfuAttributes, m_setup.wDetachTimeOut, m_setup.wTransferSize);
    }
    std::size_t total = c.size();
    // ConfigLengthZero zeroes the endpoint's bLength. ConfigLengthOne appends a lone byte and
    // counts it in the total. ConfigTooLong sets the last descriptor's bLength to 40, beyond the
    // bytes that follow (the last 9 bytes are the DFU interface or functional descriptor; without
    // DFU, the last 7 are the endpoint). ConfigTotalTooLarge claims 100 bytes more than are sent.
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
    setTotalLength(c, total);
    return c;
}

std::optional<std::vector<std::uint8_t>> SimKeyboard::stringDescriptor(std::uint8_t index) const
{
    if (index == 0)
        return std::vector<std::uint8_t>{4, kStringDescriptor, 0x09, 0x04};  // English (US)
    // In normal mode the raw string answers every index other than 0, including indexes that name
    // no string.
    if (m_setup.rawStringDescriptor && !m_dfuMode)
        return *m_setup.rawStringDescriptor;
    std::optional<std::u16string> text;
    // Indexes are compared in this order, so when two setup indexes are equal the first one wins.
    // Index 0 has already returned above.
    if (index == m_setup.iManufacturer)
        text = m_setup.manufacturer;
    else if (index == m_setup.iProduct)
        text = m_setup.product;
    else if (index == m_setup.iSerialNumber)
        text = serialNumber();
    if (!text)
        return std::nullopt;
    std::vector<std::uint8_t> s = {0, kStringDescriptor};
    for (const char16_t unit : *text)
        put16(s, static_cast<std::uint16_t>(unit));
    // bLength is one byte, so text is cut to 254 bytes: the header plus 126 UTF-16 units.
    std::size_t claimed = std::min<std::size_t>(s.size(), 254);
    s.resize(claimed);
    if (m_setup.descriptorFault == eDescriptorFault::StringLongerThanReceived)
        claimed = std::min<std::size_t>(claimed + 40, 254);
    if (m_setup.descriptorFault == eDescriptorFault::StringWrongType)
        s[1] = 2;
    s[0] = static_cast<std::uint8_t>(claimed);
    return s;
}

IOReturn SimKeyboard::handleRequest(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done,
                                    tBusAction& action)
{
    std::lock_guard lock(m_mtx);
    // Time-dependent state is brought up to the current clock before any answer, under the same
    // lock.
    letTimePass(platform::clock().now());
    // Only a standard GET_DESCRIPTOR sent to the device is answered here.
    if (setup.bmRequestType == 0x80 && setup.bRequest == kGetDescriptor)
        return answerGetDescriptor(setup, data, done);
    // Bits 5 and 6 of bmRequestType hold the request type, and 0x20 means class.
    const bool classToInterface = setup.isInterfaceRecipient() && (setup.bmRequestType & 0x60) == 0x20;
    if (!classToInterface)
        return kIOUSBPipeStalled;
    if (m_dfuMode)
        return setup.wIndex == 0 ? dfuRequest(setup, data, done, action) : kIOUSBPipeStalled;
    if (m_setup.hasDfuInterface && setup.wIndex == m_setup.dfuInterfaceNumber)
        return runtimeRequest(setup, data, done, action);
    return kIOUSBPipeStalled;
}

IOReturn SimKeyboard::answerGetDescriptor(const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done) const
{
    const auto type = static_cast<std::uint8_t>(setup.wValue >> 8);
    const auto index = static_cast<std::uint8_t>(setup.wValue & 0xFF);
    std::optional<std::vector<std::uint8_t>> bytes;
    if (type == kDeviceDescriptor && index == 0)
        bytes = deviceDescriptor();
    else if (type == kConfigDescriptor && index == 0)
        bytes = configBlock();
    else if (type == kStringDescriptor)
        bytes = stringDescriptor(index);
    if (!bytes)
        return kIOUSBPipeStalled;
    return reply(data, setup.wLength, *bytes, done);
}

IOReturn SimKeyboard::reply(std::uint8_t* data, std::uint16_t wLength, std::span<const std::uint8_t> bytes,
                            std::uint32_t& done) const
{
    // A reply is cut to wLength, as a real device does. An 18-byte descriptor asked for with
    // wLength 8 copies 8 bytes, and done reports 8.
    const std::size_t n = std::min<std::size_t>(bytes.size(), wLength);
    if (n > 0)
        std::memcpy(data, bytes.data(), n);
    done = static_cast<std::uint32_t>(n);
    return kIOReturnSuccess;
}

void SimKeyboard::reattach(bool dfuMode)
{
    std::lock_guard lock(m_mtx);
    letTimePass(platform::clock().now());  // a manifestation may have ended meanwhile
    // A verified image takes effect only when the keyboard returns in normal mode; its release
    // then becomes postUpdateBcd.
    if (!dfuMode && m_verifiedImage)
        m_appBcd = m_setup.postUpdateBcd;  // the new firmware boots
    if (!dfuMode && m_dfuMode)
        ++m_history.returnsToNormal;
    m_verifiedImage = false;
    m_dfuMode = dfuMode;
    m_appState = 0;
    m_state = 2;
    m_status = 0;
    m_manifestDone = false;
    // Only entering DFU mode clears the image and block counters, so receivedImage still shows the
    // last download after the return to normal mode.
    if (dfuMode) {
        m_image.clear();
        m_blockNumbers.clear();
        m_nextBlock = 0;
        m_dataBlocks = 0;
    }
}

std::vector<std::uint8_t> SimKeyboard::receivedImage() const
{
    std::lock_guard lock(m_mtx);
    return m_image;
}

SimKeyboard::tHistory SimKeyboard::history() const
{
    std::lock_guard lock(m_mtx);
    return m_history;
}

std::vector<std::uint16_t> SimKeyboard::blockNumbers() const
{
    std::lock_guard lock(m_mtx);
    return m_blockNumbers;
}

std::uint8_t SimKeyboard::dfuState() const
{
    std::lock_guard lock(m_mtx);
    // The answer depends on the mode: the DFU state in DFU mode, the application state otherwise.
    return m_dfuMode ? m_state : m_appState;
}

} // namespace platform::iokit
