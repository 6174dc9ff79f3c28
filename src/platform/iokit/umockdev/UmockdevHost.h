#pragma once

#include "platform/Clock.h"
#include "platform/iokit/UsbTypes.h"
#include "platform/iokit/sim/SimBus.h"
#include "platform/iokit/umockdev/UmockdevTestbed.h"
#include "platform/iokit/umockdev/UsbfsDevice.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform::iokit {

/// Serves a simulated bus to unmodified libusb programs through umockdev: the keyboards
/// plugged into the bus appear in a test bed (bus 1, behind a root hub) with the sysfs entries
/// the kernel would make for them, and the usbfs ioctls on their nodes are answered by the same
/// device models. Plugging and unplugging on the bus, whether asked for, caused by a request or
/// scheduled on the process clock, is mirrored as the removal and addition of test-bed devices,
/// each new attachment at the next address.
/// Needs the umockdev preload library in the process (LD_PRELOAD or umockdev-wrapper) and must
/// be created before libusb starts.
class UmockdevHost {
public:
    static constexpr std::uint8_t kBus = 1;

    /// Throws std::runtime_error when the test bed cannot be set up.
    UmockdevHost();
    ~UmockdevHost();
    UmockdevHost(const UmockdevHost&) = delete;
    UmockdevHost& operator=(const UmockdevHost&) = delete;

    /// Whether umockdev's preload library is loaded into this process.
    static bool isPreloaded();

    const std::shared_ptr<SimBus>& bus() const { return m_bus; }
    const std::string& rootDir() const { return m_pTestbed->rootDir(); }

    /// Plug and unplug on the bus, mirrored before they return.
    ServiceId attach(const SimKeyboardSetup& setup);
    bool detach(ServiceId usbService);
    /// Makes the test bed show what is on the bus now.
    void sync();

    /// The node a present service is served at, e.g. "/dev/bus/usb/001/002"; empty otherwise.
    std::string devnode(ServiceId usbService) const;

private:
    struct tMirror {
        std::string devpath;
        std::string devnode;
        std::uint8_t port = 0;
        std::uint8_t address = 0;
        std::unique_ptr<UsbfsDevice> device;
    };

    void addLocked(ServiceId service);
    void removeLocked(ServiceId service);
    std::uint8_t nextAddress();

    std::unique_ptr<UmockdevTestbed> m_pTestbed;  // made first (it sets UMOCKDEV_DIR), gone first
    std::shared_ptr<SimBus> m_bus;
    mutable std::mutex m_mutex;
    std::map<ServiceId, tMirror> m_present;  // each holds one reference on its service
    std::map<std::string, std::unique_ptr<UsbfsDevice>> m_retired;  // by node; they answer old handles
    std::uint8_t m_lastAddress = 1;
    std::uint64_t m_mirroredChanges = 0;  // the bus's change count the test bed shows
    std::unique_ptr<Clock::Watch> m_pClockWatch;
};

} // namespace platform::iokit
