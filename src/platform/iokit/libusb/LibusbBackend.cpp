#include "platform/iokit/libusb/LibusbBackend.h"

#include "platform/iokit/libusb/LibusbContext.h"
#include "platform/iokit/libusb/LibusbDeviceHandle.h"
#include "platform/iokit/libusb/LibusbStatus.h"

#include <cstdio>
#include <libusb.h>

namespace platform::iokit {

LibusbBackend::LibusbBackend() : m_context(LibusbContext::create()) {}

LibusbBackend::~LibusbBackend() = default;

bool LibusbBackend::isAvailable() const { return m_context->get() != nullptr; }

std::vector<ServiceId> LibusbBackend::listServices(std::string_view className)
{
    if (className == kUsbDeviceClass)
        return listUsbDevices();
    return {};
}

std::vector<ServiceId> LibusbBackend::listUsbDevices()
{
    std::vector<ServiceId> services;
    if (!isAvailable())
        return services;
    libusb_device** list = nullptr;
    const ssize_t count = libusb_get_device_list(m_context->get(), &list);
    if (count < 0)
        return services;
    for (ssize_t i = 0; i < count; ++i) {
        bool added = false;
        const ServiceId id = m_services.acquire(list[i], added);
        if (added)
            libusb_ref_device(list[i]);  // the registry's own reference, dropped by the last release
        services.push_back(id);
    }
    libusb_free_device_list(list, 1);
    return services;
}

void LibusbBackend::retain(ServiceId service) { m_services.retain(service); }

void LibusbBackend::release(ServiceId service)
{
    if (const auto device = m_services.release(service))
        libusb_unref_device(*device);
}

std::optional<DeviceIds> LibusbBackend::readDeviceIds(ServiceId service)
{
    const auto device = m_services.find(service);
    if (!device)
        return std::nullopt;
    libusb_device_descriptor descriptor{};
    if (libusb_get_device_descriptor(*device, &descriptor) != LIBUSB_SUCCESS)
        return std::nullopt;
    return DeviceIds{descriptor.idVendor, descriptor.idProduct, descriptor.bcdDevice};
}

std::unique_ptr<UsbDeviceHandle> LibusbBackend::open(ServiceId service, IOReturn& status)
{
    const auto device = m_services.find(service);
    const auto ids = readDeviceIds(service);
    if (!device || !ids) {
        status = kIOReturnNoDevice;
        return nullptr;
    }
    libusb_device_handle* handle = nullptr;
    const int result = libusb_open(*device, &handle);
    if (result < 0) {
        status = ioReturnFromLibusb(result);
        if (result == LIBUSB_ERROR_ACCESS)
            std::fprintf(stderr,
                         "USB: no permission to open device %04x:%04x (bus %03u, address %03u); "
                         "install the udev rule of packaging/udev and plug the keyboard in again\n",
                         ids->vendorId, ids->productId, libusb_get_bus_number(*device),
                         libusb_get_device_address(*device));
        return nullptr;
    }
    status = kIOReturnSuccess;
    return std::make_unique<LibusbDeviceHandle>(m_context, handle, *ids);
}

std::optional<HidProperties> LibusbBackend::readHidProperties(ServiceId) { return std::nullopt; }

std::unique_ptr<UsbSubscription> LibusbBackend::subscribe(std::string_view, UsbEventHandlers) { return nullptr; }

} // namespace platform::iokit
