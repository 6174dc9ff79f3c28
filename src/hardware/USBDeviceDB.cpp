/*
 * Defines the product table and its filters, and looks up filters by product. Static objects here
 * are built in definition order, so the GUID strings exist before the filters that use them, and
 * the filters before buildRows takes their addresses. Each keyboard row holds its update-mode
 * filter first and its HID filter second, under the normal product id, while the four generic rows
 * have product id 0. Lookups scan the rows in order and return the first match.
 */
#include "hardware/USBDeviceDB.h"

#include "platform/iokit/UsbTypes.h"

namespace Qor::HDK2 {

using platform::iokit::kHidDeviceClass;
using platform::iokit::kUsbDeviceClass;

// Definition order is initialisation order: the GUIDs, the filters, then the rows.
const std::string USBDeviceDB::USBGUID = "usb-guid-magic";
const std::string USBDeviceDB::HIDGUID = "hid-guid-magic";
const std::string USBDeviceDB::QorDFUGUID = "qordfu-guid-magic";
const std::string USBDeviceDB::QoriAPGUID = "qoriap-guid-magic";
const std::string USBDeviceDB::QorBulkDisplayGUID = "qorbd-guid-magic";

const USBDeviceFilter USBDeviceDB::USBDevices{eUSBDeviceTypeUSB, USBGUID, kUsbDeviceClass, 0, 0};
const USBDeviceFilter USBDeviceDB::HIDDevices{eUSBDeviceTypeHID, HIDGUID, kHidDeviceClass, 0, 0};
const USBDeviceFilter USBDeviceDB::QorUSBDevices{eUSBDeviceTypeUSB, USBGUID, kUsbDeviceClass, QorVendorID, 0};
const USBDeviceFilter USBDeviceDB::QorHIDDevices{eUSBDeviceTypeHID, HIDGUID, kHidDeviceClass, QorVendorID, 0};
const USBDeviceFilter USBDeviceDB::Vessa25{eUSBDeviceTypeHID, HIDGUID, kHidDeviceClass, QorVendorID, 0x1730};
// Each model's update-mode filter uses the same normal product id as its HID filter and differs
// only in type and GUID.
const USBDeviceFilter USBDeviceDB::Vessa25DFU{eUSBDeviceTypeVendor, QorDFUGUID, kUsbDeviceClass, QorVendorID, 0x1730};
const USBDeviceFilter USBDeviceDB::Vessa49{eUSBDeviceTypeHID, HIDGUID, kHidDeviceClass, QorVendorID, 0x1740};
const USBDeviceFilter USBDeviceDB::Vessa49DFU{eUSBDeviceTypeVendor, QorDFUGUID, kUsbDeviceClass, QorVendorID, 0x1740};
const USBDeviceFilter USBDeviceDB::Vessa61{eUSBDeviceTypeHID, HIDGUID, kHidDeviceClass, QorVendorID, 0x1750};
const USBDeviceFilter USBDeviceDB::Vessa61DFU{eUSBDeviceTypeVendor, QorDFUGUID, kUsbDeviceClass, QorVendorID, 0x1750};

namespace {

constexpr const char* kVessaReportLayout =
    "I-1 b28 WB n2 B1 O-80 B15 O-A0 B2 O-E0 W4 B100 O-F4 B20 F-D0 D1 B1C F-D8 D2 W4 B10 F-D9 B20 F-F8 W2 B6 ";

// A generic row has no product id, report layout or aux words; its single filter gives the row's
// vendor.
USBDeviceDB::Entry genericRow(std::vector<const char*> names, const USBDeviceFilter& filter)
{
    USBDeviceDB::Entry row;
    row.names = std::move(names);
    row.filters = {&filter};
    row.auxData = {0xFF, 0, 0, 0, 0, 0, 0, 0};
    row.auxByte1 = 0xFF;
    return row;
}

USBDeviceDB::Entry vessaRow(std::vector<const char*> names, const USBDeviceFilter& dfu, const USBDeviceFilter& hid,
                            std::uint16_t productId)
{
    USBDeviceDB::Entry row;
    row.names = std::move(names);
    // The update-mode filter comes first, so it supplies the row's vendor and answers a type-0
    // lookup.
    row.filters = {&dfu, &hid};
    row.productId = productId;
    row.auxFlags = 0x1400;
    row.reportLayout = kVessaReportLayout;
    row.auxData = {0xFF, 0, 0, 0, 0, 0, 0x02, 0x01};
    row.auxWord1 = 128;
    row.auxWord2 = 32;
    return row;
}

// Only the generic rows and the keyboards of the series: nothing in the program looks for the
// maker's other products.
std::vector<USBDeviceDB::Entry> buildRows()
{
    // Order matters: lookups return the first match, and OpenDeniedReport names a device by the
    // first matching row's first name.
    return {
        genericRow({"USB Devices", "USB"}, USBDeviceDB::USBDevices),
        genericRow({"HID Devices", "HID"}, USBDeviceDB::HIDDevices),
        genericRow({"Qor USB Devices", "QorUSB"}, USBDeviceDB::QorUSBDevices),
        genericRow({"Qor HID Devices", "QorHID"}, USBDeviceDB::QorHIDDevices),
        vessaRow({"Vessa25", "vessa-25", "QX4410-25"}, USBDeviceDB::Vessa25DFU, USBDeviceDB::Vessa25, 0x1730),
        vessaRow({"Vessa49", "vessa-49", "QX4410-49"}, USBDeviceDB::Vessa49DFU, USBDeviceDB::Vessa49, 0x1740),
        vessaRow({"Vessa61", "vessa-61", "QX4410-61"}, USBDeviceDB::Vessa61DFU, USBDeviceDB::Vessa61, 0x1750),
    };
}

const USBDeviceFilter* findFilter(std::uint16_t productId, eUSBDeviceType type, const std::uint16_t* vendorId)
{
    for (const USBDeviceDB::Entry& row : USBDeviceDB::devices) {
        // Rows with another product id are skipped; callers refuse product 0, so generic rows
        // never match.
        if (row.productId != productId || row.filters.empty())
            continue;
        // Only the row's first filter is compared with the vendor.
        if (vendorId != nullptr && row.filters.front()->vendorId != *vendorId)
            continue;
        // For type 0 the first filter answers: product 0x1740 gives Vessa49DFU, not Vessa49.
        if (type == eUSBDeviceTypeUSB)
            return row.filters.front();
        // For another type the row's first filter of that type answers; if the row has none, the
        // scan goes on to later rows.
        for (const USBDeviceFilter* filter : row.filters)
            if (filter->type == type)
                return filter;
    }
    return nullptr;
}

} // namespace

// Defined after the filters, so the rows are built after the filters they point to.
const std::vector<USBDeviceDB::Entry> USBDeviceDB::devices = buildRows();

const USBDeviceFilter* USBDeviceDB::getDeviceFilter(std::uint16_t productId, eUSBDeviceType type)
{
    // Product 0 would match every generic row, so it is refused.
    if (productId == 0)
        return nullptr;
    return findFilter(productId, type, nullptr);
}

const USBDeviceFilter* USBDeviceDB::getDeviceFilter(std::uint16_t vendorId, std::uint16_t productId,
                                                    eUSBDeviceType type)
{
    // A zero vendor or product is refused before the scan.
    if (vendorId == 0 || productId == 0)
        return nullptr;
    return findFilter(productId, type, &vendorId);
}

} // namespace Qor::HDK2
