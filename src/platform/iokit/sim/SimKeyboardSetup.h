#pragma once

#include "platform/iokit/VendorId.h"

#include <cstdint>
#include <optional>
#include <string>

namespace platform::iokit {

/// Broken descriptors the simulated keyboard can send.
enum class eDescriptorFault {
    None,
    DeviceShort,              ///< device descriptor claims 18 bytes, 12 are sent
    DeviceLengthBelow18,      ///< device descriptor with bLength 9
    ConfigLengthZero,         ///< a descriptor of bLength 0 in the middle of the block
    ConfigLengthOne,          ///< a last descriptor of bLength 1
    ConfigTooLong,            ///< the last descriptor claims more bytes than the block holds
    ConfigTotalTooLarge,      ///< wTotalLength above the bytes sent
    StringLongerThanReceived, ///< string descriptors claim more bytes than are sent
    StringWrongType,          ///< string descriptors of type 2
};

/// How one simulated keyboard looks and misbehaves.
struct SimKeyboardSetup {
    std::uint16_t vendorId = kQorVendorId;
    std::uint16_t productId = 0x1740;  ///< normal mode
    std::uint16_t bcdDevice = 0x0040;  ///< normal mode

    std::u16string manufacturer = u"Qor";
    std::u16string product = u"Vessa49";
    std::u16string serialNumber = u"VS49-000123";
    /// String indices of the device descriptor; 0 means "no such string".
    std::uint8_t iManufacturer = 1;
    std::uint8_t iProduct = 2;
    std::uint8_t iSerialNumber = 3;

    /// The DFU run-time interface of the normal-mode configuration.
    bool hasDfuInterface = true;
    std::uint8_t dfuInterfaceNumber = 2;
    std::uint8_t dfuInterfaceProtocol = 1;
    bool hasDfuFunctionalDescriptor = true;
    std::uint8_t dfuAttributes = 0x0B;  ///< canDnload, manifestation tolerant, will detach
    std::uint16_t wDetachTimeOut = 1000;
    std::uint16_t wTransferSize = 64;

    eDescriptorFault descriptorFault = eDescriptorFault::None;
    /// Opening fails with "privilege violation" (no udev rule).
    bool openDenied = false;
    /// The keyboard is unplugged while it handles its n-th control transfer (1-based).
    std::optional<std::uint32_t> unplugAtTransfer;
};

} // namespace platform::iokit
