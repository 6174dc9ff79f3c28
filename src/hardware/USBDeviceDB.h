#pragma once

#include "hardware/USBDeviceFilter.h"

#include "platform/iokit/VendorId.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Qor::HDK2 {

/// The built-in table of the maker's products and the filters that find them. Everything is
/// built by the static initialisation of USBDeviceDB.cpp, in declaration order, and only read
/// afterwards; no other static initialiser of the program reads it.
class USBDeviceDB {
public:
    /// One product.
    struct Entry {
        std::vector<const char*> names;  ///< display name first, then aliases and model codes
        std::vector<const USBDeviceFilter*> filters;  ///< the first one's vendorId is the row's vendor
        std::uint16_t productId = 0;  ///< normal-mode product identifier; 0 for the generic rows
        std::uint16_t auxFlags = 0;
        const char* reportLayout = nullptr;
        std::array<std::uint8_t, 8> auxData{};
        std::uint8_t auxByte1 = 0;
        std::uint16_t auxWord1 = 0;
        std::uint16_t auxWord2 = 0;
        std::uint8_t auxByte2 = 0;
    };

    static constexpr std::uint16_t QorVendorID = platform::iokit::kQorVendorId;
    /// The class name of the maker's audio kernel driver, which switches a search to type 1.
    static constexpr const char* QorAudioDriverClassName = "QorAudioDriver";

    static const std::string USBGUID;
    static const std::string HIDGUID;
    static const std::string QorDFUGUID;
    static const std::string QoriAPGUID;
    static const std::string QorBulkDisplayGUID;

    static const USBDeviceFilter USBDevices;
    static const USBDeviceFilter HIDDevices;
    static const USBDeviceFilter QorUSBDevices;
    static const USBDeviceFilter QorHIDDevices;
    static const USBDeviceFilter Vessa25;
    static const USBDeviceFilter Vessa25DFU;
    static const USBDeviceFilter Vessa49;
    static const USBDeviceFilter Vessa49DFU;
    static const USBDeviceFilter Vessa61;
    static const USBDeviceFilter Vessa61DFU;

    /// The generic rows, then the keyboards of the series.
    static const std::vector<Entry> devices;

    /// Type 0: the first filter of the first row of the product; other types: the first
    /// filter of that type among the product's rows. Null for product 0 or no match.
    static const USBDeviceFilter* getDeviceFilter(std::uint16_t productId, eUSBDeviceType type);
    /// The same over the rows whose first filter names the vendor; null when either id is 0.
    static const USBDeviceFilter* getDeviceFilter(std::uint16_t vendorId, std::uint16_t productId,
                                                  eUSBDeviceType type);
};

} // namespace Qor::HDK2
