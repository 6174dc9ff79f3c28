/*
 * Lets the rest of the program list, watch and open USB devices and USB HID devices on Linux
 * through one registry of service ids. A USB device service carries a libusb_device pointer, and
 * the registry holds one libusb reference to it. A HID service carries a resolved sysfs folder
 * read through SysfsHidReader. Ids come from listServices or from hotplug reports; open and
 * readDeviceIds look the pointer up again, so a released id yields no device.
 */
#include "platform/iokit/libusb/LibusbBackend.h"

#include "platform/cf/RunLoop.h"
#include "platform/iokit/ServiceListWatcher.h"
#include "platform/iokit/libusb/LibusbContext.h"
#include "platform/iokit/libusb/LibusbDeviceHandle.h"
#include "platform/iokit/libusb/LibusbStatus.h"
#include "platform/iokit/libusb/UmockdevPresence.h"

#include <atomic>
#include <libusb.h>

namespace platform::iokit {
namespace {

/// libusb's hotplug events, handled on the subscriber's run loop: libusb's descriptors are
/// sources of that loop, and the reports are posted to it so that no handler runs inside
/// libusb's event handling.
class HotplugSubscription final : public UsbSubscription {
public:
    // Must be built on the thread whose run loop should get the reports, because it captures the
    // current loop. The shared context keeps libusb alive as long as this subscription.
    HotplugSubscription(LibusbBackend& backend, std::shared_ptr<LibusbContext> context, UsbEventHandlers handlers)
        : m_backend(backend), m_context(std::move(context)), m_pLoop(cf::RunLoop::currentHandle()),
          m_pHandlers(std::make_shared<UsbEventHandlers>(std::move(handlers)))
    {
        libusb_context* ctx = m_context->get();
        // All match fields are wildcards, so every arrival and departure is reported. No flag asks
        // for devices that are already present.
        m_registered = libusb_hotplug_register_callback(
                           ctx, LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED | LIBUSB_HOTPLUG_EVENT_DEVICE_LEFT,
                           LIBUSB_HOTPLUG_NO_FLAGS, LIBUSB_HOTPLUG_MATCH_ANY, LIBUSB_HOTPLUG_MATCH_ANY,
                           LIBUSB_HOTPLUG_MATCH_ANY, &HotplugSubscription::onEvent, this, &m_callback) == LIBUSB_SUCCESS;
        // Each of libusb's descriptors becomes a run-loop source, so libusb's events are processed
        // on this loop.
        if (const libusb_pollfd** fds = libusb_get_pollfds(ctx)) {
            for (const libusb_pollfd** fd = fds; *fd != nullptr; ++fd) {
                m_sources.push_back(m_pLoop->addFdSource(
                    (*fd)->fd, (*fd)->events,
                    [ctx](short) {
                        // A zero timeout handles only what is already pending, so the loop never
                        // blocks inside libusb.
                        timeval now{0, 0};
                        libusb_handle_events_timeout_completed(ctx, &now, nullptr);
                    },
                    cf::kCommonModes));
            }
            libusb_free_pollfds(fds);
        }
    }

    // Clearing the alive flag first makes reports that are posted but not yet run do nothing,
    // since they would otherwise call through a destroyed this.
    ~HotplugSubscription() override
    {
        *m_pAlive = false;
        for (const auto source : m_sources)
            m_pLoop->removeFdSource(source);
        if (m_registered)
            libusb_hotplug_deregister_callback(m_context->get(), m_callback);
    }

    bool isRegistered() const { return m_registered; }

private:
    static int onEvent(libusb_context*, libusb_device* device, libusb_hotplug_event event, void* self)
    {
        // Runs inside libusb's event handling, so it only queues; returning 0 keeps the callback
        // registered.
        static_cast<HotplugSubscription*>(self)->queue(device, event == LIBUSB_HOTPLUG_EVENT_DEVICE_ARRIVED);
        return 0;
    }

    void queue(libusb_device* device, bool arrived)
    {
        libusb_ref_device(device);  // until the report has run
        // The flag and handlers are shared pointers, so the check is still valid after the
        // subscription is gone. The device reference is dropped in every case.
        m_pLoop->post([this, alive = m_pAlive, handlers = m_pHandlers, device, arrived] {
            if (*alive) {
                if (arrived && handlers->arrived) {
                    handlers->arrived(m_backend.acquireDevice(device));
                } else if (!arrived && handlers->removed) {
                    // A device the registry never listed has no id, so its removal is not
                    // reported.
                    if (const auto id = m_backend.idOfDevice(device))
                        handlers->removed(*id);
                }
            }
            libusb_unref_device(device);
        });
    }

    LibusbBackend& m_backend;
    std::shared_ptr<LibusbContext> m_context;
    std::shared_ptr<cf::RunLoop> m_pLoop;
    std::shared_ptr<UsbEventHandlers> m_pHandlers;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);
    libusb_hotplug_callback_handle m_callback = 0;
    bool m_registered = false;
    std::vector<cf::RunLoop::SourceId> m_sources;
};

std::optional<DeviceIds> idsOf(libusb_device* device)
{
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(device, &descriptor) != LIBUSB_SUCCESS)
        return std::nullopt;
    return DeviceIds{descriptor.idVendor, descriptor.idProduct, descriptor.bcdDevice};
}

} // namespace

LibusbBackend::LibusbBackend(std::filesystem::path sysfsRoot)
    : m_context(LibusbContext::create()), m_sysfsRoot(sysfsRoot), m_hid(std::move(sysfsRoot))
{
}

LibusbBackend::~LibusbBackend() = default;

bool LibusbBackend::isAvailable() const { return m_context->get() != nullptr; }

std::vector<ServiceId> LibusbBackend::listServices(std::string_view className)
{
    if (className == kUsbDeviceClass)
        return listUsbDevices();
    if (className == kHidDeviceClass)
        return listHidDevices();
    return {};
}

ServiceId LibusbBackend::acquireDevice(libusb_device* device)
{
    bool added = false;
    // added is true only the first time the registry sees this pointer, so a device listed twice
    // holds a single registry reference.
    const ServiceId id = m_services.acquire(device, added);
    if (added)
        libusb_ref_device(device);  // the registry's own reference, dropped by the last release
    return id;
}

std::optional<ServiceId> LibusbBackend::idOfDevice(libusb_device* device) const { return m_services.idOf(device); }

std::vector<ServiceId> LibusbBackend::listUsbDevices()
{
    std::vector<ServiceId> services;
    if (!isAvailable())
        return services;
    libusb_device** list = nullptr;
    // A negative count is a libusb error and gives an empty list.
    const ssize_t count = libusb_get_device_list(m_context->get(), &list);
    if (count < 0)
        return services;
    for (ssize_t i = 0; i < count; ++i)
        services.push_back(acquireDevice(list[i]));
    // Drops the list's own references; the devices stay alive through the registry references
    // taken in acquireDevice.
    libusb_free_device_list(list, 1);
    return services;
}

std::vector<ServiceId> LibusbBackend::listHidDevices()
{
    std::vector<ServiceId> services;
    for (const std::string& folder : m_hid.list()) {
        bool added = false;
        services.push_back(m_services.acquire(folder, added));
    }
    return services;
}

libusb_device* LibusbBackend::deviceOf(ServiceId service) const
{
    const auto payload = m_services.find(service);
    if (!payload || !std::holds_alternative<libusb_device*>(*payload))
        return nullptr;
    return std::get<libusb_device*>(*payload);
}

void LibusbBackend::retain(ServiceId service) { m_services.retain(service); }

void LibusbBackend::release(ServiceId service)
{
    // The registry gives the payload back when it drops the entry. Only then is the libusb
    // reference released; HID folders need nothing.
    const auto payload = m_services.release(service);
    if (payload && std::holds_alternative<libusb_device*>(*payload))
        libusb_unref_device(std::get<libusb_device*>(*payload));
}

std::optional<DeviceIds> LibusbBackend::readDeviceIds(ServiceId service)
{
    libusb_device* device = deviceOf(service);
    return device != nullptr ? idsOf(device) : std::nullopt;
}

std::unique_ptr<UsbDeviceHandle> LibusbBackend::open(ServiceId service, IOReturn& status)
{
    libusb_device* device = deviceOf(service);
    const auto ids = device != nullptr ? idsOf(device) : std::nullopt;
    // A service that is not a USB device, or whose descriptor cannot be read, is reported as no
    // device.
    if (device == nullptr || !ids) {
        status = kIOReturnNoDevice;
        return nullptr;
    }
    libusb_device_handle* handle = nullptr;
    const int result = libusb_open(device, &handle);
    if (result < 0) {
        // A denied open (no udev rule) is explained above the backend, for every backend.
        status = ioReturnFromLibusb(result);
        return nullptr;
    }
    status = kIOReturnSuccess;
    return std::make_unique<LibusbDeviceHandle>(m_context, handle, *ids, m_sysfsRoot);
}

std::optional<HidProperties> LibusbBackend::readHidProperties(ServiceId service)
{
    const auto payload = m_services.find(service);
    if (!payload || !std::holds_alternative<std::string>(*payload))
        return std::nullopt;
    return m_hid.read(std::get<std::string>(*payload));
}

std::unique_ptr<UsbSubscription> LibusbBackend::subscribe(std::string_view className, UsbEventHandlers handlers)
{
    // Hotplug is tried first for USB devices. If libusb lacks it or registration fails,
    // ServiceListWatcher is used instead. Any class other than USB or HID gets no subscription.
    if (className == kUsbDeviceClass && isAvailable() && libusb_has_capability(LIBUSB_CAP_HAS_HOTPLUG)) {
        auto hotplug = std::make_unique<HotplugSubscription>(*this, m_context, handlers);
        if (hotplug->isRegistered())
            return hotplug;
    }
    if (className == kUsbDeviceClass || className == kHidDeviceClass)
        return std::make_unique<ServiceListWatcher>(*this, std::string(className), std::move(handlers));
    return nullptr;
}

bool LibusbBackend::acceptsPlaceholderFirmware() const { return isUmockdevTestbedActive(); }

} // namespace platform::iokit
