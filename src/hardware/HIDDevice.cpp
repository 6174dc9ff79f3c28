#include "hardware/HIDDevice.h"

#include "platform/iokit/UsbBackend.h"

#include "gp/StringUtil.h"

namespace Qor::HDK2 {

std::map<std::uint32_t, USBDeviceInfo> s_mapHIDDeviceInfos;
std::mutex s_csHIDDeviceInfos;

std::string fromCFString(std::u16string_view units)
{
    constexpr std::size_t kLongest = 16383;
    if (units.empty() || units.size() > kLongest)
        return {};
    units = units.substr(0, units.find(u'\0'));
    return GP::StringUtil::fromUTF<char16_t>(units.data(), units.size());
}

bool HIDDevice::OSImpl::getHIDDeviceInfo(std::uint32_t service, USBDeviceInfo& info, bool)
{
    {
        std::lock_guard lock(s_csHIDDeviceInfos);
        const auto it = s_mapHIDDeviceInfos.find(service);
        if (it != s_mapHIDDeviceInfos.end()) {
            info = it->second;
            return true;
        }
    }
    const auto properties = platform::iokit::usbBackend().readHidProperties(service);
    if (!properties)
        return false;
    if (properties->vendorId)
        info.vendorId = *properties->vendorId;
    if (properties->productId)
        info.productId = *properties->productId;
    if (properties->versionNumber)
        info.bcdDevice = *properties->versionNumber;
    if (properties->manufacturer)
        info.manufacturer = fromCFString(*properties->manufacturer);
    if (properties->product)
        info.product = fromCFString(*properties->product);
    if (properties->serialNumber)
        info.serialNumber = fromCFString(*properties->serialNumber);
    std::lock_guard lock(s_csHIDDeviceInfos);
    s_mapHIDDeviceInfos[service] = info;
    return true;
}

void HIDDevice::OSImpl::forget(std::uint32_t service)
{
    std::lock_guard lock(s_csHIDDeviceInfos);
    s_mapHIDDeviceInfos.erase(service);
}

} // namespace Qor::HDK2
