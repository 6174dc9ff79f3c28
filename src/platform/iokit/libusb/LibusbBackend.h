#pragma once

#include "platform/iokit/ServiceRegistry.h"
#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/libusb/SysfsHidReader.h"

#include <filesystem>
#include <memory>
#include <string>
#include <variant>

struct libusb_device;

namespace platform::iokit {

class LibusbContext;

/// The host for a real Linux user, over libusb-1.0. Opening a device needs read-write access
/// to its node, which the udev rule shipped in packaging/udev grants. HID services are the
/// hidraw nodes of sysfs. Arrivals and removals come from libusb's hotplug events where it
/// has them, else from listing again every second.
class LibusbBackend final : public UsbBackend {
public:
    explicit LibusbBackend(std::filesystem::path sysfsRoot = "/sys");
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
    /// Only inside a umockdev test bed, where no real device can be reached.
    bool acceptsPlaceholderFirmware() const override;

    /// For the hotplug subscriptions: the id of a device with one new reference.
    ServiceId acquireDevice(libusb_device* device);
    std::optional<ServiceId> idOfDevice(libusb_device* device) const;

private:
    using tService = std::variant<libusb_device*, std::string>;  // a USB device or a HID folder

    std::vector<ServiceId> listUsbDevices();
    std::vector<ServiceId> listHidDevices();
    libusb_device* deviceOf(ServiceId service) const;

    std::shared_ptr<LibusbContext> m_context;
    std::filesystem::path m_sysfsRoot;
    SysfsHidReader m_hid;
    ServiceRegistry<tService> m_services;
};

} // namespace platform::iokit
