/*
 * Checks the static USB device table: which filter a product id (optionally with a vendor id) and
 * a device type resolve to, and the stored values of particular rows and filters. Lookups runs
 * each case through one of the two getDeviceFilter overloads, chosen by whether the case's vendor
 * is zero. RowsAndFilters reads rows by index, so it depends on both the order and the count of
 * the table's seven rows.
 */
#include "hardware/USBDeviceDB.h"

#include <gtest/gtest.h>

namespace {

using namespace Qor::HDK2;
using DB = USBDeviceDB;

TEST(USBDeviceDB, Lookups)
{
    struct Case {
        std::uint16_t vendorId;  // 0: the product-only lookup
        std::uint16_t productId;
        eUSBDeviceType type;
        const USBDeviceFilter* expected;
    };
    const Case cases[] = {
        {0, 0x1730, eUSBDeviceTypeVendor, &DB::Vessa25DFU},
        {0, 0x1730, eUSBDeviceTypeHID, &DB::Vessa25},
        {0, 0x1730, eUSBDeviceTypeUSB, &DB::Vessa25DFU},  // the row's first filter
        {0, 0x1750, eUSBDeviceTypeHID, &DB::Vessa61},
        {0, 0x1730, eUSBDeviceTypeFX2, nullptr},
        {DB::QorVendorID, 0x1740, eUSBDeviceTypeVendor, &DB::Vessa49DFU},
        {DB::QorVendorID, 0x1740, eUSBDeviceTypeUSB, &DB::Vessa49DFU},
        {DB::QorVendorID, 0x1740, eUSBDeviceTypeHID, &DB::Vessa49},
        {0, 0x1732, eUSBDeviceTypeVendor, nullptr},  // a keyboard in DFU mode
        {DB::QorVendorID, 0x1742, eUSBDeviceTypeUSB, nullptr},
        {0, 0, eUSBDeviceTypeUSB, nullptr},  // the generic rows have product 0
        {DB::QorVendorID, 0, eUSBDeviceTypeUSB, nullptr},
        {static_cast<std::uint16_t>(DB::QorVendorID + 1), 0x1730, eUSBDeviceTypeVendor, nullptr},
        {0, 0x1800, eUSBDeviceTypeUSB, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.vendorId << ":" << c.productId << " type " << c.type);
        // A zero vendor selects the product-only overload. The cases show three rules. A type that
        // several filters of a row accept (USB) yields the row's first filter. Product 0, which
        // only the generic rows carry, never matches. A product whose DFU-mode id is asked for
        // (0x1732, 0x1742) finds nothing.
        const USBDeviceFilter* found = c.vendorId == 0 ? DB::getDeviceFilter(c.productId, c.type)
                                                       : DB::getDeviceFilter(c.vendorId, c.productId, c.type);
        EXPECT_EQ(found, c.expected);
    }
}

TEST(USBDeviceDB, RowsAndFilters)
{
    // The indices 2 and 5 below assume exactly this count and order; a row inserted before them
    // would shift both.
    ASSERT_EQ(DB::devices.size(), 7u);
    EXPECT_EQ(DB::devices[2].filters, (std::vector<const USBDeviceFilter*>{&DB::QorUSBDevices}));
    EXPECT_EQ(DB::devices[2].auxByte1, 0xFF);
    const DB::Entry& vessa49 = DB::devices[5];
    EXPECT_STREQ(vessa49.names[2], "QX4410-49");
    EXPECT_EQ(vessa49.productId, 0x1740);
    EXPECT_EQ(vessa49.auxFlags, 0x1400);
    EXPECT_EQ(vessa49.auxData, (std::array<std::uint8_t, 8>{0xFF, 0, 0, 0, 0, 0, 2, 1}));
    EXPECT_EQ(vessa49.auxWord1, 128);
    EXPECT_EQ(vessa49.auxWord2, 32);
    EXPECT_EQ(DB::Vessa25DFU, USBDeviceFilter(eUSBDeviceTypeVendor, "qordfu-guid-magic", "IOUSBDevice", DB::QorVendorID, 0x1730));
    EXPECT_EQ(DB::HIDDevices, USBDeviceFilter(eUSBDeviceTypeHID, DB::HIDGUID, "IOHIDDevice", 0, 0));
    const USBDeviceFilter nulls(eUSBDeviceTypeUSB, nullptr, nullptr, 1, 2);
    // A filter built with a null guid and class name holds them as empty strings, so their
    // concatenation compares equal to "".
    EXPECT_EQ(nulls.guid + nulls.className, "");
}

} // namespace
