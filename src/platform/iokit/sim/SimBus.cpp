#include "platform/iokit/sim/SimBus.h"

#include "platform/iokit/sim/SimDeviceHandle.h"

#include <algorithm>

namespace platform::iokit {

std::shared_ptr<SimBus> SimBus::create() { return std::shared_ptr<SimBus>(new SimBus()); }

ServiceId SimBus::attach(const SimKeyboardSetup& setup)
{
    auto attachment = std::make_shared<tAttachment>();
    attachment->keyboard = std::make_shared<SimKeyboard>(setup);
    // The bus holds one reference on each service while the keyboard is plugged in.
    attachment->usbService = m_services.add(attachment);
    attachment->hidService = m_services.add(attachment);
    std::lock_guard lock(m_mutex);
    m_attached.push_back(attachment);
    return attachment->usbService;
}

bool SimBus::detach(ServiceId usbService)
{
    std::lock_guard lock(m_mutex);
    const auto it = std::find_if(m_attached.begin(), m_attached.end(),
                                 [&](const auto& a) { return a->usbService == usbService; });
    if (it == m_attached.end())
        return false;
    detachLocked(**it);
    return true;
}

void SimBus::detachLocked(tAttachment& attachment)
{
    attachment.present = false;
    m_services.release(attachment.usbService);
    m_services.release(attachment.hidService);
    std::erase_if(m_attached, [&](const auto& a) { return a.get() == &attachment; });
}

std::vector<SimTransfer> SimBus::transfers() const
{
    std::lock_guard lock(m_mutex);
    return m_transfers;
}

void SimBus::clearTransfers()
{
    std::lock_guard lock(m_mutex);
    m_transfers.clear();
}

std::uint32_t SimBus::openCount() const
{
    std::lock_guard lock(m_mutex);
    return m_openCount;
}

std::uint32_t SimBus::openHandles() const
{
    std::lock_guard lock(m_mutex);
    return m_openHandles;
}

std::uint32_t SimBus::retainCount(ServiceId service) const { return m_services.retainCount(service); }

std::vector<ServiceId> SimBus::listServices(std::string_view className)
{
    const bool usb = className == kUsbDeviceClass;
    if (!usb && className != kHidDeviceClass)
        return {};
    std::lock_guard lock(m_mutex);
    std::vector<ServiceId> services;
    for (const auto& attachment : m_attached) {
        const ServiceId id = usb ? attachment->usbService : attachment->hidService;
        m_services.retain(id);
        services.push_back(id);
    }
    return services;
}

void SimBus::retain(ServiceId service) { m_services.retain(service); }

void SimBus::release(ServiceId service) { m_services.release(service); }

std::optional<DeviceIds> SimBus::readDeviceIds(ServiceId service)
{
    const auto attachment = m_services.find(service);
    if (!attachment || (*attachment)->usbService != service)
        return std::nullopt;
    return (*attachment)->keyboard->deviceIds();
}

std::unique_ptr<UsbDeviceHandle> SimBus::open(ServiceId service, IOReturn& status)
{
    const auto attachment = m_services.find(service);
    std::lock_guard lock(m_mutex);
    if (!attachment || (*attachment)->usbService != service || !(*attachment)->present) {
        status = kIOReturnNoDevice;
        return nullptr;
    }
    if ((*attachment)->keyboard->setup().openDenied) {
        status = kIOReturnNotPrivileged;
        return nullptr;
    }
    ++m_openCount;
    ++m_openHandles;
    status = kIOReturnSuccess;
    return std::make_unique<SimDeviceHandle>(shared_from_this(), *attachment);
}

std::optional<HidProperties> SimBus::readHidProperties(ServiceId service)
{
    const auto attachment = m_services.find(service);
    if (!attachment || (*attachment)->hidService != service)
        return std::nullopt;
    return (*attachment)->keyboard->hidProperties();
}

std::unique_ptr<UsbSubscription> SimBus::subscribe(std::string_view, UsbEventHandlers) { return nullptr; }

IOReturn SimBus::transfer(tAttachment& attachment, const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done)
{
    std::lock_guard lock(m_mutex);
    SimTransfer record;
    record.service = attachment.usbService;
    record.setup = setup;
    record.thread = std::this_thread::get_id();
    if (!setup.isDeviceToHost() && data != nullptr)
        record.outData.assign(data, data + setup.wLength);
    const auto& unplugAt = attachment.keyboard->setup().unplugAtTransfer;
    if (attachment.present && unplugAt && ++attachment.transferCount >= *unplugAt)
        detachLocked(attachment);
    if (!attachment.present) {
        record.status = kIOReturnNoDevice;
    } else {
        std::uint32_t n = 0;
        record.status = attachment.keyboard->handleRequest(setup, data, n);
        if (record.status == kIOReturnSuccess) {
            record.done = n;
            done = n;
        }
    }
    m_transfers.push_back(std::move(record));
    return m_transfers.back().status;
}

std::vector<std::uint8_t> SimBus::configBlock(const tAttachment& attachment) const
{
    std::lock_guard lock(m_mutex);
    if (!attachment.present)
        return {};
    return attachment.keyboard->configBlock();
}

void SimBus::handleClosed()
{
    std::lock_guard lock(m_mutex);
    --m_openHandles;
}

} // namespace platform::iokit
