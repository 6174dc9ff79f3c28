#pragma once

#include "platform/iokit/ServiceRegistry.h"
#include "platform/iokit/UsbBackend.h"

#include <memory>

struct libusb_device;

namespace platform::iokit {

class LibusbContext;

/// The host for a real Linux user, over libusb-1.0. Opening a device needs read-write access
/// to its node, which the udev rule shipped in packaging/udev grants.
class LibusbBackend final : public UsbBackend {
public:
    LibusbBackend();
    ~LibusbBackend() override;

    /// False when libusb could not start; the backend then lists nothing.
    bool isAvailable() const;

    std::vector<ServiceId> listServices(std::string_view className) override;
    void retain(ServiceId service) override;
    void release(ServiceId service) override;
    std::optional<DeviceIds> readDeviceIds(ServiceId service) override;
    std::unique_ptr<UsbDeviceHandle> open(ServiceId service, IOReturn& status) override;
    std::optional<HidProperties> readHidProperties(ServiceId service) override;
    std::unique_ptr<UsbSubscription> subscribe(std::string_view className, UsbEventHandlers handlers) override;

private:
    std::vector<ServiceId> listUsbDevices();

    std::shared_ptr<LibusbContext> m_context;
    ServiceRegistry<libusb_device*> m_services;
};

} // namespace platform::iokit
