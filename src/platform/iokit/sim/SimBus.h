#pragma once

#include "platform/Clock.h"
#include "platform/iokit/ServiceRegistry.h"
#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/UsbNotifier.h"
#include "platform/iokit/sim/SimKeyboard.h"
#include "platform/iokit/sim/SimTransfer.h"

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform::iokit {

/// The simulated USB host with its keyboards, in process. Every attach is a new service;
/// detaching makes the open handles of that attachment answer kIOReturnNoDevice.
/// Plugging and unplugging can be scheduled on the process clock: due events run whenever
/// the bus is used and whenever a manual clock moves, so re-enumeration costs no real time.
/// Subscribers hear of arrivals and removals on their run loops.
/// One mutex guards the bus; it is never held while calling back into the caller.
class SimBus final : public UsbBackend, public std::enable_shared_from_this<SimBus> {
public:
    static std::shared_ptr<SimBus> create();

    /// Plugs a keyboard in (last in the bus order); gives its USB service.
    ServiceId attach(const SimKeyboardSetup& setup);
    /// The keyboard of a service it had; it lives on across its re-enumerations.
    std::shared_ptr<SimKeyboard> keyboardOf(ServiceId service) const;
    /// Unplugs the keyboard of a USB service; false when it is not attached.
    bool detach(ServiceId usbService);
    /// The same after `delay` on the process clock.
    void attachAfter(std::chrono::milliseconds delay, const SimKeyboardSetup& setup);
    void detachAfter(std::chrono::milliseconds delay, ServiceId usbService);
    /// Runs the scheduled events that are due now; the bus does this itself on every use.
    void processDue();

    /// The transfers so far, in order.
    std::vector<SimTransfer> transfers() const;
    void clearTransfers();
    /// How often each thing happened since creation.
    std::uint32_t openCount() const;
    std::uint32_t openHandles() const;
    std::uint32_t retainCount(ServiceId service) const;

    /// A keyboard as it is now.
    struct tKeyboardReport {
        bool present = false;  ///< on the bus (not unplugged, not between two attaches)
        bool dfuMode = false;
        std::uint16_t bcdDevice = 0;
        SimKeyboard::tHistory history;
    };
    /// Every keyboard plugged in so far, in the order they first came, after running the
    /// events that are due.
    std::vector<tKeyboardReport> keyboardReports();

    /// Moves on every plug and unplug, after running the events that are due.
    std::uint64_t changeCount();

    std::vector<ServiceId> listServices(std::string_view className) override;
    void retain(ServiceId service) override;
    void release(ServiceId service) override;
    std::optional<DeviceIds> readDeviceIds(ServiceId service) override;
    std::unique_ptr<UsbDeviceHandle> open(ServiceId service, IOReturn& status) override;
    std::optional<HidProperties> readHidProperties(ServiceId service) override;
    std::unique_ptr<UsbSubscription> subscribe(std::string_view className, UsbEventHandlers handlers) override;
    bool acceptsPlaceholderFirmware() const override { return m_acceptsPlaceholders; }
    /// Lets a test stand in for a real bus, which refuses stand-in firmware.
    void setAcceptsPlaceholderFirmware(bool accepts) { m_acceptsPlaceholders = accepts; }

    /// One attachment of a keyboard: its device model and its two services.
    struct tAttachment {
        std::shared_ptr<SimKeyboard> keyboard;
        ServiceId usbService = 0;
        ServiceId hidService = 0;
        bool present = true;
        std::uint32_t transferCount = 0;
    };

    /// Called by the handles.
    IOReturn transfer(tAttachment& attachment, const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done);
    std::vector<std::uint8_t> configBlock(const tAttachment& attachment) const;
    void handleClosed();

    ~SimBus() override;

private:
    struct tScheduled {
        Clock::TimePoint at;
        std::uint64_t order = 0;
        std::function<void()> action;  // runs with m_mutex held
    };

    SimBus();
    void startWatchingClock();
    ServiceId attachLocked(std::shared_ptr<SimKeyboard> keyboard);
    void applyLocked(tAttachment& attachment, const SimKeyboard::tBusAction& action);
    void detachLocked(tAttachment& attachment);
    /// The attachment plugged in under a USB service; null when there is none.
    std::shared_ptr<tAttachment> attachedLocked(ServiceId usbService) const;
    void processDueLocked();
    void schedule(std::chrono::milliseconds delay, std::function<void()> action);
    void scheduleLocked(std::chrono::milliseconds delay, std::function<void()> action);

    mutable std::mutex m_mutex;
    ServiceRegistry<std::shared_ptr<tAttachment>> m_services;
    std::vector<std::shared_ptr<tAttachment>> m_attached;  // bus order
    std::vector<std::weak_ptr<tAttachment>> m_everAttached;
    std::vector<std::shared_ptr<SimKeyboard>> m_keyboards;  // every one plugged in, kept
    std::vector<SimTransfer> m_transfers;
    std::uint32_t m_openCount = 0;
    std::uint32_t m_openHandles = 0;
    std::vector<tScheduled> m_scheduled;
    std::uint64_t m_scheduleOrder = 0;
    std::uint64_t m_changes = 0;
    UsbNotifier m_notifier{*this};
    std::unique_ptr<Clock::Watch> m_pClockWatch;
    bool m_acceptsPlaceholders = true;
};

} // namespace platform::iokit
