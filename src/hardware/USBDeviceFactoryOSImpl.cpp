/*
 * Runs one factory's search over the USB host backend and decides which services reach the owner's
 * callbacks. start derives from the filter's class name how identifiers are checked, may subscribe
 * to arrivals and removals, then feeds each present service to onDeviceAdded. Each service handed
 * in carries one reference, which is either released at once or kept in m_services until its
 * removal or deInit. m_generation, bumped by deInit, lets a running pass or a late arrival notice
 * that its search has ended, so a found callback may end the search mid-pass.
 */
#include "hardware/USBDeviceFactoryOSImpl.h"

#include "hardware/FX2Device.h"
#include "hardware/HIDDevice.h"
#include "hardware/USBDeviceDB.h"

#include <vector>

namespace Qor::HDK2 {

using platform::iokit::ServiceId;

USBDeviceFactory::OSImpl::~OSImpl() { deInit(); }

bool USBDeviceFactory::OSImpl::start(const USBDeviceFilter& filter, bool keepListening)
{
    m_pBackend = platform::iokit::sharedUsbBackend();
    m_filter = filter;
    // Only a filter naming an identifier needs a per-device check; the branches below narrow this.
    m_softwareCheck = filter.vendorId != 0 || filter.productId != 0;
    m_hostMatchesIds = false;
    // For the HID and audio-driver classes the type is forced, so matchesBySoftware reads identity
    // the way that class needs, whatever type the caller passed.
    if (filter.className == platform::iokit::kHidDeviceClass) {
        m_filter->type = eUSBDeviceTypeHID;
    } else if (filter.className == USBDeviceDB::QorAudioDriverClassName) {
        m_filter->type = eUSBDeviceTypeFX2;
    } else if (filter.className == platform::iokit::kUsbDeviceClass) {
        // With both ids given, the host's cached descriptor decides before a service is kept; with
        // one id, e.g. vendor 0x1234 and product 0, the software check compares only the vendor.
        if (filter.vendorId != 0 && filter.productId != 0) {
            m_hostMatchesIds = true;
            m_softwareCheck = false;
        }
    } else {
        // Any other class name gets no identifier check: every service of the class is reported.
        m_softwareCheck = false;
    }

    const std::uint64_t generation = m_generation;
    if (keepListening) {
        // Subscribed before the pass, so nothing arriving in between is missed; the map
        // drops the duplicate.
        m_pSubscription = m_pBackend->subscribe(filter.className, {[this, generation](ServiceId service) {
                                                                       if (generation == m_generation)
                                                                           onDeviceAdded(service);
                                                                       else
                                                                           m_pBackend->release(service);
                                                                   },
                                                                   [this](ServiceId service) { onDeviceRemoved(service); }});
    }
    // Each listed service comes with one reference, which onDeviceAdded takes over or the loop
    // releases.
    const std::vector<ServiceId> present = m_pBackend->listServices(filter.className);
    for (std::size_t i = 0; i < present.size(); ++i) {
        if (generation != m_generation) {
            // A callback ended the search: give back what the pass still holds.
            m_pBackend->release(present[i]);
            continue;
        }
        onDeviceAdded(present[i]);
    }
    return true;
}

void USBDeviceFactory::OSImpl::deInit()
{
    // Bumped first, so a pass still looping in start and any arrival queued from the old
    // subscription release their services instead of adding them.
    ++m_generation;
    m_pSubscription.reset();
    if (m_pBackend) {
        for (const auto& [service, reported] : m_services)
            m_pBackend->release(service);
    }
    m_services.clear();
}

void USBDeviceFactory::OSImpl::onDeviceAdded(ServiceId service)
{
    if (m_hostMatchesIds && !matchesByHost(service)) {
        m_pBackend->release(service);
        return;
    }
    const auto [entry, inserted] = m_services.emplace(service, false);
    if (!inserted) {
        m_pBackend->release(service);  // already known: keep the one reference
        return;
    }
    // A service failing the check stays in the map unreported and keeps its reference, so a
    // repeated arrival is dropped as a duplicate and its removal reports nothing.
    if (m_softwareCheck && !matchesBySoftware(service))
        return;
    entry->second = true;
    if (m_owner.m_found)
        m_owner.m_found(USBDeviceOSHandle{service, m_pBackend}, *m_filter);
}

void USBDeviceFactory::OSImpl::onDeviceRemoved(ServiceId service)
{
    const auto it = m_services.find(service);
    if (it != m_services.end()) {
        const bool reported = it->second;
        // Erased before the callback but released only after it, so the service id stays valid
        // while removed runs.
        m_services.erase(it);
        if (reported && m_owner.m_removed)
            m_owner.m_removed(USBDeviceOSHandle{service, m_pBackend}, *m_filter);
        m_pBackend->release(service);
    }
    // Called for every removal, whether or not this search knew the service.
    HIDDevice::OSImpl::forget({service, m_pBackend});
}

bool USBDeviceFactory::OSImpl::matchesByHost(ServiceId service) const
{
    // A service whose ids cannot be read never matches.
    const auto ids = m_pBackend->readDeviceIds(service);
    return ids && ids->vendorId == m_filter->vendorId && ids->productId == m_filter->productId;
}

bool USBDeviceFactory::OSImpl::matchesBySoftware(ServiceId service) const
{
    // A failed read leaves zeros, which no filter naming an identifier matches.
    USBDeviceInfo info;
    switch (m_filter->type) {
    case eUSBDeviceTypeUSB:
    case eUSBDeviceTypeVendor:
        // The host's cached descriptor: a foreign device is never opened.
        if (const auto ids = m_pBackend->readDeviceIds(service)) {
            info.vendorId = ids->vendorId;
            info.productId = ids->productId;
        }
        break;
    case eUSBDeviceTypeFX2: FX2Device::getDeviceInfoForOSHandle({service, m_pBackend}, info, false); break;
    case eUSBDeviceTypeHID: HIDDevice::OSImpl::getHIDDeviceInfo({service, m_pBackend}, info, false); break;
    // Any other type value fails the check, so such a service is never reported.
    default: return false;
    }
    // Example: filter vendor 0x1234, product 0 matches a device 0x1234/0x5678, since a 0
    // identifier is not compared.
    if (m_filter->vendorId != 0 && m_filter->vendorId != info.vendorId)
        return false;
    if (m_filter->productId != 0 && m_filter->productId != info.productId)
        return false;
    return true;
}

} // namespace Qor::HDK2
