#pragma once

#include "hardware/USBDeviceFactory.h"

#include "platform/iokit/UsbBackend.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace Qor::HDK2 {

/// The platform part of a factory: the running search over the USB host.
class USBDeviceFactory::OSImpl {
public:
    explicit OSImpl(USBDeviceFactory& owner) : m_owner(owner) {}
    ~OSImpl();
    OSImpl(const OSImpl&) = delete;
    OSImpl& operator=(const OSImpl&) = delete;

    bool start(const USBDeviceFilter& filter, bool keepListening);
    /// Ends the search and releases every service it holds; the part can start again.
    void deInit();

private:
    /// Takes over one reference on the service.
    void onDeviceAdded(platform::iokit::ServiceId service);
    void onDeviceRemoved(platform::iokit::ServiceId service);
    bool matchesByHost(platform::iokit::ServiceId service) const;
    bool matchesBySoftware(platform::iokit::ServiceId service) const;

    USBDeviceFactory& m_owner;
    std::optional<USBDeviceFilter> m_filter;
    bool m_softwareCheck = false;
    bool m_hostMatchesIds = false;  // both ids compared on the cached descriptor, as IOKit matching does
    std::shared_ptr<platform::iokit::UsbBackend> m_pBackend;
    std::unique_ptr<platform::iokit::UsbSubscription> m_pSubscription;
    std::map<std::uint32_t, bool> m_services;  // holds a reference each; true once reported
    std::uint64_t m_generation = 0;            // moves on each deInit, so a pass can tell it was ended
};

} // namespace Qor::HDK2
