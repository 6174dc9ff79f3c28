#pragma once

#include "platform/iokit/IOReturn.h"
#include "platform/iokit/UsbDeviceHandle.h"
#include "platform/iokit/UsbTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace platform::iokit {

/// What a subscriber is told. `arrived` receives a service with one reference that the
/// receiver now owns; `removed` receives no reference.
struct UsbEventHandlers {
    std::function<void(ServiceId)> arrived;
    std::function<void(ServiceId)> removed;
};

/// A running subscription; destroying it ends the reports (none is delivered afterwards).
class UsbSubscription {
public:
    virtual ~UsbSubscription() = default;
};

/// The USB host the device library talks to: one per process (see usbBackend()).
/// Backends deliver raw facts; matching and decisions live in the device library.
class UsbBackend {
public:
    UsbBackend();
    virtual ~UsbBackend() = default;

    /// Tells backends apart over the life of the process: a service id means something only
    /// together with the backend that gave it.
    std::uint64_t instance() const { return m_uInstance; }

    /// The present services of an IOKit class ("IOUSBDevice", "IOHIDDevice"), in the host's
    /// order, each with one reference the caller owns. Any other class lists nothing.
    virtual std::vector<ServiceId> listServices(std::string_view className) = 0;

    /// Reference counting of a listed service; both ignore an unknown id.
    virtual void retain(ServiceId service) = 0;
    virtual void release(ServiceId service) = 0;

    /// The cached identifiers of a USB service, without opening it; none for an unknown id
    /// or a HID service.
    virtual std::optional<DeviceIds> readDeviceIds(ServiceId service) = 0;

    /// Opens a device for control transfers (non-exclusive, no interface claimed up front).
    /// Null with `status` set when it cannot be opened (a gone device: kIOReturnNoDevice).
    virtual std::unique_ptr<UsbDeviceHandle> open(ServiceId service, IOReturn& status) = 0;

    /// The properties of a HID service; none when it has none or is unknown.
    virtual std::optional<HidProperties> readHidProperties(ServiceId service) = 0;

    /// Whether stand-in firmware images may be sent to its devices: only to simulated ones,
    /// never to a real keyboard.
    virtual bool acceptsPlaceholderFirmware() const { return false; }

    /// Reports services of the class that arrive or leave from now on, on the run loop of the
    /// calling thread (never inside this call). Null when the class cannot be watched.
    virtual std::unique_ptr<UsbSubscription> subscribe(std::string_view className, UsbEventHandlers handlers) = 0;

private:
    std::uint64_t m_uInstance;
};

/// The process-wide backend: chosen on first use by QOR_USB_BACKEND ("libusb", the default,
/// or "sim"), unless a test installed one.
UsbBackend& usbBackend();
std::shared_ptr<UsbBackend> sharedUsbBackend();

/// Installs a backend (null: back to the environment's choice); returns the previous one.
std::shared_ptr<UsbBackend> setUsbBackend(std::shared_ptr<UsbBackend> backend);

/// Installs a backend for a scope.
class ScopedUsbBackend {
public:
    explicit ScopedUsbBackend(std::shared_ptr<UsbBackend> backend);
    ~ScopedUsbBackend();
    ScopedUsbBackend(const ScopedUsbBackend&) = delete;
    ScopedUsbBackend& operator=(const ScopedUsbBackend&) = delete;

private:
    std::shared_ptr<UsbBackend> m_previous;
};

} // namespace platform::iokit
