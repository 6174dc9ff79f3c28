/*
 * Builds search filters and lets a filter read the identity of a device it found.
 */
#include "hardware/USBDeviceFilter.h"

#include "hardware/USBDeviceFactory.h"

namespace Qor::HDK2 {

// A null C string is stored as empty; an empty className makes a search refuse to start.
USBDeviceFilter::USBDeviceFilter(eUSBDeviceType type, const char* guid, const char* className,
                                 std::uint16_t vendorId, std::uint16_t productId)
    : type(type), guid(guid != nullptr ? guid : ""), className(className != nullptr ? className : ""),
      vendorId(vendorId), productId(productId)
{
}

USBDeviceFilter::USBDeviceFilter(eUSBDeviceType type, const std::string& guid, const char* className,
                                 std::uint16_t vendorId, std::uint16_t productId)
    : type(type), guid(guid), className(className != nullptr ? className : ""), vendorId(vendorId),
      productId(productId)
{
}

bool USBDeviceFilter::getDeviceInfoForOSHandle(const USBDeviceOSHandle& handle, USBDeviceInfo& info,
                                               bool withStrings) const
{
    // Delegates to the factory, which picks the reading method from this filter's type.
    return USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(handle, *this, info, withStrings);
}

} // namespace Qor::HDK2
