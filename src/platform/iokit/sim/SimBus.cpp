/*
 * Simulates a USB host in process: each attach wraps a SimKeyboard model in a new tAttachment with
 * a USB service and, in normal mode only, a HID service from the ServiceRegistry, and tells
 * UsbNotifier subscribers. Plug and unplug events wait in m_scheduled with a due time and a
 * sequence number, and processDueLocked runs them under m_mutex; most public methods call it
 * first, and so does the clock watch. Open handles call transfer, which hands each request to the
 * keyboard, applies the bus action the keyboard answers with (unplug, or leave and later reattach
 * in another mode) and records the transfer. Every method that ends in Locked expects m_mutex to
 * be held.
 */
#include "platform/iokit/sim/SimBus.h"

#include "platform/iokit/sim/SimDeviceHandle.h"

#include <algorithm>

namespace platform::iokit {

// The constructor is private so every bus lives in a shared_ptr; startWatchingClock needs
// weak_from_this, which would still be empty inside the constructor.
std::shared_ptr<SimBus> SimBus::create()
{
    std::shared_ptr<SimBus> bus(new SimBus());
    bus->startWatchingClock();
    return bus;
}

SimBus::SimBus() = default;

SimBus::~SimBus() = default;

void SimBus::startWatchingClock()
{
    // The bus owns the watch, so a strong capture would keep the bus alive forever; once the bus
    // is gone, lock fails and the callback does nothing.
    m_pClockWatch = platform::clock().watch([weak = weak_from_this()] {
        if (const auto bus = weak.lock())
            bus->processDue();
    });
}

ServiceId SimBus::attach(const SimKeyboardSetup& setup)
{
    // Due events run first, so an attach or detach that was scheduled earlier happens before this
    // one and the order of services stays the order in time.
    std::lock_guard lock(m_mutex);
    processDueLocked();
    return attachLocked(std::make_shared<SimKeyboard>(setup));
}

// A new tAttachment is made on every call, including when the same keyboard comes back after a
// re-enumeration, so each enumeration gets new service IDs. m_everAttached holds it weakly so that
// keyboardOf can still map old IDs, and m_keyboards holds each keyboard object once.
ServiceId SimBus::attachLocked(std::shared_ptr<SimKeyboard> keyboard)
{
    auto attachment = std::make_shared<tAttachment>();
    attachment->keyboard = std::move(keyboard);
    // The bus holds one reference on each service while the keyboard is plugged in. Only the
    // normal mode has a HID interface.
    attachment->usbService = m_services.add(attachment);
    // A DFU-mode attachment keeps hidService at 0, which the rest of the bus reads as having no
    // HID service.
    if (!attachment->keyboard->isInDfuMode())
        attachment->hidService = m_services.add(attachment);
    m_attached.push_back(attachment);
    m_everAttached.push_back(attachment);
    // A keyboard that comes back after a reattach is already listed, so keyboardReports still
    // shows it once, in the order it first arrived.
    if (std::find(m_keyboards.begin(), m_keyboards.end(), attachment->keyboard) == m_keyboards.end())
        m_keyboards.push_back(attachment->keyboard);
    ++m_changes;
    m_notifier.arrived(kUsbDeviceClass, attachment->usbService);
    if (attachment->hidService != 0)
        m_notifier.arrived(kHidDeviceClass, attachment->hidService);
    return attachment->usbService;
}

std::shared_ptr<SimKeyboard> SimBus::keyboardOf(ServiceId service) const
{
    std::lock_guard lock(m_mutex);
    // Detached attachments are searched too, as long as something still holds them. An entry whose
    // weak pointer has expired is skipped.
    for (const auto& weak : m_everAttached) {
        const auto attachment = weak.lock();
        if (attachment && (attachment->usbService == service || attachment->hidService == service))
            return attachment->keyboard;
    }
    return nullptr;
}

void SimBus::attachAfter(std::chrono::milliseconds delay, const SimKeyboardSetup& setup)
{
    // The action captures the raw this. That works because the bus owns m_scheduled, and the
    // action runs from processDueLocked with m_mutex held, which is why it calls attachLocked.
    schedule(delay, [this, setup] { attachLocked(std::make_shared<SimKeyboard>(setup)); });
}

void SimBus::detachAfter(std::chrono::milliseconds delay, ServiceId usbService)
{
    // The service is looked up only when the action runs. If it was detached or re-enumerated in
    // the meantime, its old ID is no longer attached and nothing happens.
    schedule(delay, [this, usbService] {
        if (const auto attachment = attachedLocked(usbService))
            detachLocked(*attachment);
    });
}

void SimBus::schedule(std::chrono::milliseconds delay, std::function<void()> action)
{
    std::lock_guard lock(m_mutex);
    scheduleLocked(delay, std::move(action));
    // Running due events right away means a zero delay takes effect before schedule returns.
    processDueLocked();
}

void SimBus::scheduleLocked(std::chrono::milliseconds delay, std::function<void()> action)
{
    // The sequence number breaks ties, so two events due at the same instant run in the order they
    // were scheduled.
    m_scheduled.push_back({platform::clock().now() + delay, m_scheduleOrder++, std::move(action)});
}

void SimBus::applyLocked(tAttachment& attachment, const SimKeyboard::tBusAction& action)
{
    using eKind = SimKeyboard::tBusAction::eKind;
    // An action that arrives after the attachment has already left the bus is ignored, for example
    // when unplugAtTransfer detached it in the same transfer.
    if (action.kind == eKind::None || !attachment.present)
        return;
    if (action.kind == eKind::Unplug) {
        detachLocked(attachment);
        return;
    }
    // Only the USB service ID is captured, not the reference. When leave runs, the attachment may
    // already be gone; then the detach is skipped, but a reattach is still scheduled.
    auto leave = [this, usbService = attachment.usbService, keyboard = attachment.keyboard, action] {
        if (const auto a = attachedLocked(usbService))
            detachLocked(*a);
        if (action.after)
            scheduleLocked(*action.after, [this, keyboard, toDfu = action.toDfuMode] {
                keyboard->reattach(toDfu);
                attachLocked(keyboard);
            });
    };
    if (action.leaveAfter.count() == 0)
        leave();
    else
        scheduleLocked(action.leaveAfter, std::move(leave));
}

void SimBus::processDue()
{
    std::lock_guard lock(m_mutex);
    processDueLocked();
}

void SimBus::processDueLocked()
{
    const Clock::TimePoint now = platform::clock().now();
    // The earliest event is looked up again on every pass because an action may schedule more
    // events. `now` is fixed on entry, so with the clock at 100 a leave due at 100 that schedules
    // a reattach at 150 leaves the reattach waiting.
    for (;;) {
        const auto due = std::min_element(m_scheduled.begin(), m_scheduled.end(), [](const auto& a, const auto& b) {
            return a.at != b.at ? a.at < b.at : a.order < b.order;
        });
        if (due == m_scheduled.end() || due->at > now)
            return;
        // The action is moved out and erased before it is called, because the action may push onto
        // m_scheduled and invalidate `due`.
        const auto action = std::move(due->action);
        m_scheduled.erase(due);
        action();
    }
}

bool SimBus::detach(ServiceId usbService)
{
    std::lock_guard lock(m_mutex);
    processDueLocked();
    const auto attachment = attachedLocked(usbService);
    if (!attachment)
        return false;
    detachLocked(*attachment);
    return true;
}

// Only attachments still on the bus are searched, so the USB service ID from a past enumeration
// gives null.
std::shared_ptr<SimBus::tAttachment> SimBus::attachedLocked(ServiceId usbService) const
{
    const auto it = std::find_if(m_attached.begin(), m_attached.end(),
                                 [&](const auto& a) { return a->usbService == usbService; });
    return it != m_attached.end() ? *it : nullptr;
}

void SimBus::detachLocked(tAttachment& attachment)
{
    // present is cleared first, so handles that still hold this attachment get kIOReturnNoDevice
    // from their next transfer and an empty configuration block.
    attachment.present = false;
    m_notifier.removed(kUsbDeviceClass, attachment.usbService);
    if (attachment.hidService != 0)
        m_notifier.removed(kHidDeviceClass, attachment.hidService);
    // This drops the reference the bus took at attach. The attachment object itself lives on while
    // handles hold it.
    m_services.release(attachment.usbService);
    if (attachment.hidService != 0)
        m_services.release(attachment.hidService);
    // The caller passes a reference, so the entry is found by address.
    std::erase_if(m_attached, [&](const auto& a) { return a.get() == &attachment; });
    ++m_changes;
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

std::vector<SimBus::tKeyboardReport> SimBus::keyboardReports()
{
    std::lock_guard lock(m_mutex);
    processDueLocked();
    std::vector<tKeyboardReport> reports;
    for (const auto& keyboard : m_keyboards) {
        tKeyboardReport report;
        // present is false between the leave and the reattach of a re-enumeration, because no
        // current attachment then holds the keyboard.
        report.present = std::any_of(m_attached.begin(), m_attached.end(),
                                     [&](const auto& a) { return a->keyboard == keyboard; });
        report.dfuMode = keyboard->isInDfuMode();
        report.bcdDevice = keyboard->currentBcdDevice();
        report.history = keyboard->history();
        reports.push_back(report);
    }
    return reports;
}

std::uint32_t SimBus::retainCount(ServiceId service) const { return m_services.retainCount(service); }

std::uint64_t SimBus::changeCount()
{
    std::lock_guard lock(m_mutex);
    processDueLocked();
    return m_changes;
}

std::vector<ServiceId> SimBus::listServices(std::string_view className)
{
    // Any class other than the USB and HID ones gives an empty list.
    const bool usb = className == kUsbDeviceClass;
    if (!usb && className != kHidDeviceClass)
        return {};
    std::lock_guard lock(m_mutex);
    processDueLocked();
    std::vector<ServiceId> services;
    for (const auto& attachment : m_attached) {
        const ServiceId id = usb ? attachment->usbService : attachment->hidService;
        if (id == 0)
            continue;
        // Each listed service is retained for the caller, who has to release it. Attachments
        // without a HID service are skipped when HID services are listed.
        m_services.retain(id);
        services.push_back(id);
    }
    return services;
}

void SimBus::retain(ServiceId service) { m_services.retain(service); }

void SimBus::release(ServiceId service) { m_services.release(service); }

std::optional<DeviceIds> SimBus::readDeviceIds(ServiceId service)
{
    std::lock_guard lock(m_mutex);  // a re-enumeration may change the keyboard's mode
    const auto attachment = m_services.find(service);
    // Only USB service IDs qualify; a HID ID of the same attachment gives nullopt. The IDs come
    // from the keyboard now, so they follow its current mode.
    if (!attachment || (*attachment)->usbService != service)
        return std::nullopt;
    return (*attachment)->keyboard->deviceIds();
}

std::unique_ptr<UsbDeviceHandle> SimBus::open(ServiceId service, IOReturn& status)
{
    std::lock_guard lock(m_mutex);
    processDueLocked();
    const auto attachment = m_services.find(service);
    // A service from a detached attachment is refused even if the registry still finds it.
    if (!attachment || (*attachment)->usbService != service || !(*attachment)->present) {
        status = kIOReturnNoDevice;
        return nullptr;
    }
    if ((*attachment)->keyboard->setup().openDenied) {
        status = kIOReturnNotPrivileged;
        return nullptr;
    }
    // openCount counts only successful opens. openHandles goes down again through handleClosed
    // when the handle is destroyed.
    ++m_openCount;
    ++m_openHandles;
    status = kIOReturnSuccess;
    return std::make_unique<SimDeviceHandle>(shared_from_this(), *attachment);
}

std::optional<HidProperties> SimBus::readHidProperties(ServiceId service)
{
    std::lock_guard lock(m_mutex);
    const auto attachment = m_services.find(service);
    if (!attachment || (*attachment)->hidService != service)
        return std::nullopt;
    return (*attachment)->keyboard->hidProperties();
}

std::unique_ptr<UsbSubscription> SimBus::subscribe(std::string_view className, UsbEventHandlers handlers)
{
    if (className != kUsbDeviceClass && className != kHidDeviceClass)
        return nullptr;
    return m_notifier.subscribe(className, std::move(handlers));
}

IOReturn SimBus::transfer(tAttachment& attachment, const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done)
{
    std::unique_lock lock(m_mutex);
    processDueLocked();
    // When the keyboard holds this reply, the mutex is released while the thread waits at the
    // status gate, so a test thread can use the bus (for example, detach) until it opens the gate.
    // Due events run again afterwards because the clock may have moved.
    if (attachment.present && attachment.keyboard->holdsReply(setup)) {
        lock.unlock();
        attachment.keyboard->statusGate().pass();
        lock.lock();
        processDueLocked();
    }
    SimTransfer record;
    record.service = attachment.usbService;
    record.time = platform::clock().now();
    record.setup = setup;
    record.thread = std::this_thread::get_id();
    if (!setup.isDeviceToHost() && data != nullptr)
        record.outData.assign(data, data + setup.wLength);
    const auto& unplugAt = attachment.keyboard->setup().unplugAtTransfer;
    // transferCount goes up only while the attachment is present. With unplugAtTransfer 3, the
    // third transfer detaches the keyboard and itself answers kIOReturnNoDevice.
    if (attachment.present && unplugAt && ++attachment.transferCount >= *unplugAt)
        detachLocked(attachment);
    if (!attachment.present) {
        record.status = kIOReturnNoDevice;
    } else {
        std::uint32_t n = 0;
        SimKeyboard::tBusAction action;
        record.status = attachment.keyboard->handleRequest(setup, data, n, action);
        // done and record.done are written only on success, so a failed request leaves the
        // caller's done untouched.
        if (record.status == kIOReturnSuccess) {
            record.done = n;
            done = n;
        }
        // The bus action is applied after the keyboard has answered, so even a leave with no delay
        // does not change this transfer's status.
        applyLocked(attachment, action);
    }
    m_transfers.push_back(std::move(record));
    return m_transfers.back().status;
}

std::vector<std::uint8_t> SimBus::configBlock(const tAttachment& attachment) const
{
    std::lock_guard lock(m_mutex);
    // A detached attachment gives an empty block.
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
