/*
 * Runs one platform search for devices matching a filter and dispatches identity lookups by the
 * filter's device type. initWithDeviceFilter stops any running search first. With keepListening
 * false it starts the search, tears it down again and returns whether the start worked.
 * m_initialised stays true only while a listening search runs.
 */
#include "hardware/USBDeviceFactory.h"

#include "hardware/FX2Device.h"
#include "hardware/HIDDevice.h"
#include "hardware/USBDevice.h"
#include "hardware/USBDeviceFactoryOSImpl.h"

namespace Qor::HDK2 {

USBDeviceFactory::USBDeviceFactory() : m_pImpl(std::make_unique<OSImpl>(*this)) {}

// The platform part is destroyed in the body, before any other member, so it never outlives the
// stored callbacks.
USBDeviceFactory::~USBDeviceFactory() { m_pImpl.reset(); }

void USBDeviceFactory::setCallbacks(Callback found, Callback removed)
{
    m_found = std::move(found);
    m_removed = std::move(removed);
}

bool USBDeviceFactory::initWithDeviceFilter(const USBDeviceFilter& filter, bool keepListening)
{
    // A filter without a class name is refused before a running search is touched.
    if (filter.className.empty())
        return false;
    if (m_initialised) {
        m_initialised = false;
        m_pImpl->deInit();
    }
    m_initialised = m_pImpl->start(filter, keepListening);
    if (keepListening)
        return m_initialised;
    const bool started = m_initialised;
    m_initialised = false;
    m_pImpl->deInit();
    return started;
}

void USBDeviceFactory::deInit()
{
    m_initialised = false;
    m_pImpl->deInit();
}

bool USBDeviceFactory::getDeviceInfoForOSHandleWithFilter(const USBDeviceOSHandle& handle,
                                                          const USBDeviceFilter& filter, USBDeviceInfo& info,
                                                          bool withStrings)
{
    switch (filter.type) {
    case eUSBDeviceTypeUSB:
    // Vendor-type devices are read in the same way as plain USB devices.
    case eUSBDeviceTypeVendor: return USBDevice::getDeviceInfoForOSHandle(handle, info, withStrings);
    case eUSBDeviceTypeFX2: return FX2Device::getDeviceInfoForOSHandle(handle, info, withStrings);
    case eUSBDeviceTypeHID: return HIDDevice::OSImpl::getHIDDeviceInfo(handle, info, withStrings);
    }
    // Reached only for a type value that none of the cases covers.
    return false;
}

} // namespace Qor::HDK2
