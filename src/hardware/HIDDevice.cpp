/*
 * Reads the identity of HID services from the backend's properties and caches it by service id
 * under one mutex. The cache belongs to one backend instance at a time, and every access first
 * empties it when the backend differs. A lookup serves a cached record when there is one;
 * otherwise it converts the UTF-16 property strings to UTF-8 and stores the result. forget drops
 * one entry.
 */
#include "hardware/HIDDevice.h"

#include "platform/iokit/UsbBackend.h"

#include "gp/StringUtil.h"

namespace Qor::HDK2 {

std::map<std::uint32_t, USBDeviceInfo> s_mapHIDDeviceInfos;
std::mutex s_csHIDDeviceInfos;

namespace {

// The backend whose service ids the cache holds; another backend's ids name other devices.
std::uint64_t s_uHIDDeviceInfosBackend = 0;

void keepOnlyServicesOf(const platform::iokit::UsbBackend& backend)
{
    if (s_uHIDDeviceInfosBackend != backend.instance()) {
        s_mapHIDDeviceInfos.clear();
        s_uHIDDeviceInfosBackend = backend.instance();
    }
}

} // namespace

std::string fromCFString(std::u16string_view units)
{
    constexpr std::size_t kLongest = 16383;
    if (units.empty() || units.size() > kLongest)
        return {};
    // Without a NUL, find gives npos and substr keeps the whole view; with a NUL first, the text
    // is empty.
    units = units.substr(0, units.find(u'\0'));
    return GP::StringUtil::fromUTF<char16_t>(units.data(), units.size());
}

bool HIDDevice::OSImpl::getHIDDeviceInfo(const USBDeviceOSHandle& handle, USBDeviceInfo& info, bool)
{
    if (!handle.backend)
        return false;
    platform::iokit::UsbBackend& backend = *handle.backend;
    const std::uint32_t service = handle.service;
    {
        std::lock_guard lock(s_csHIDDeviceInfos);
        keepOnlyServicesOf(backend);
        const auto it = s_mapHIDDeviceInfos.find(service);
        if (it != s_mapHIDDeviceInfos.end()) {
            info = it->second;
            return true;
        }
    }
    // Read without the lock, so two threads may read one service at once; the later store wins.
    const auto properties = backend.readHidProperties(service);
    if (!properties)
        return false;
    // A property that is absent leaves the caller's value in info, and that value is cached with
    // the rest.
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
    // Checked again because another backend may have been seen while the lock was released.
    keepOnlyServicesOf(backend);
    s_mapHIDDeviceInfos[service] = info;
    return true;
}

void HIDDevice::OSImpl::forget(const USBDeviceOSHandle& handle)
{
    if (!handle.backend)
        return;
    std::lock_guard lock(s_csHIDDeviceInfos);
    keepOnlyServicesOf(*handle.backend);
    s_mapHIDDeviceInfos.erase(handle.service);
}

} // namespace Qor::HDK2
