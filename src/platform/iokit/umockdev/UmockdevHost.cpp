/*
 * Keeps a umockdev test bed in step with a simulated bus. The constructor adds the root hub and
 * hooks sync() to the process clock. attach, detach, the clock and each served transfer then call
 * sync(). When the bus's change count moves, sync() drops the mirrors whose service left the bus
 * and adds a test-bed device and a UsbfsDevice for each new service. Each present mirror holds one
 * bus reference on its service. Unplugged devices wait in m_retired, keyed by node, until a new
 * device takes that node. One mutex guards the maps and counters.
 */
#include "platform/iokit/umockdev/UmockdevHost.h"

#include "platform/iokit/libusb/UmockdevPresence.h"
#include "platform/iokit/sim/SimKeyboard.h"
#include "platform/iokit/umockdev/UsbSysfsRecord.h"

#include <algorithm>
#include <set>
#include <stdexcept>

namespace platform::iokit {

UmockdevHost::UmockdevHost() : m_pTestbed(std::make_unique<UmockdevTestbed>()), m_bus(SimBus::create())
{
    std::string error;
    if (!m_pTestbed->add(UsbSysfsRecord::rootHub(kBus).text, error))
        throw std::runtime_error("umockdev: cannot add the root hub: " + error);
    m_pClockWatch = platform::clock().watch([this] { sync(); });
}

UmockdevHost::~UmockdevHost()
{
    // The watch goes first, so no clock tick can start a sync() while the rest is torn down.
    m_pClockWatch.reset();
    // Stops umockdev's worker thread before the handlers it calls go away.
    m_pTestbed.reset();
    // Each remaining mirror still holds its bus reference. The UsbfsDevice objects are destroyed
    // with the maps afterwards.
    for (const auto& [service, mirror] : m_present)
        m_bus->release(service);
}

bool UmockdevHost::isPreloaded() { return isUmockdevPreloaded(); }

ServiceId UmockdevHost::attach(const SimKeyboardSetup& setup)
{
    const ServiceId service = m_bus->attach(setup);
    sync();
    return service;
}

bool UmockdevHost::detach(ServiceId usbService)
{
    const bool detached = m_bus->detach(usbService);
    sync();
    return detached;
}

void UmockdevHost::sync()
{
    // sync() is reached from attach, detach, the clock watch and each device's afterTransfer
    // callback, so the lock serialises all of them.
    std::lock_guard lock(m_mutex);
    // Called after every served transfer; the bus rarely changes, so skip the diff when it has not.
    const std::uint64_t changes = m_bus->changeCount();
    if (changes == m_mirroredChanges)
        return;
    const std::vector<ServiceId> listed = m_bus->listServices(kUsbDeviceClass);
    const std::set<ServiceId> onBus(listed.begin(), listed.end());
    // Departed services are collected first because removeLocked erases from m_present, the map
    // this loop walks.
    std::vector<ServiceId> gone;
    for (const auto& [service, mirror] : m_present)
        if (onBus.count(service) == 0)
            gone.push_back(service);
    for (const ServiceId service : gone)
        removeLocked(service);
    for (const ServiceId service : listed) {
        if (m_present.count(service) != 0)
            m_bus->release(service);  // already mirrored with its own reference
        else
            addLocked(service);  // keeps the listed reference
    }
    m_mirroredChanges = changes;  // only after a whole pass, so one that threw is tried again
}

void UmockdevHost::addLocked(ServiceId service)
{
    const auto keyboard = m_bus->keyboardOf(service);
    if (!keyboard) {
        m_bus->release(service);
        return;
    }
    // Picks the lowest port no present mirror uses. With ports 1 and 2 taken, the loop tests 1, 2
    // and 3 and stops at 3, because the step adds 1 only while the tested port was taken.
    std::uint8_t port = 1;
    for (bool taken = true; taken; port += taken ? 1 : 0)
        taken = std::any_of(m_present.begin(), m_present.end(), [&](const auto& p) { return p.second.port == port; });
    // The record gets the device descriptor followed by the configuration block, the layout
    // UsbSysfsRecord::device expects.
    std::vector<std::uint8_t> descriptors = keyboard->deviceDescriptor();
    const std::vector<std::uint8_t> config = keyboard->configBlock();
    descriptors.insert(descriptors.end(), config.begin(), config.end());

    const std::uint8_t address = nextAddress();
    const UsbSysfsRecord record = UsbSysfsRecord::device(kBus, port, address, descriptors);
    std::string error;
    if (!m_pTestbed->add(record.text, error))
        throw std::runtime_error("umockdev: cannot add a device: " + error);
    // A node freed by an unplug can return with a new device. The old device's ioctl handler is
    // then detached and the old device dropped, so the new handler can take the node.
    if (const auto old = m_retired.find(record.devnode); old != m_retired.end()) {
        m_pTestbed->detachIoctl(record.devnode);
        m_retired.erase(old);
    }
    tMirror mirror{record.devpath, record.devnode, port, address, nullptr};
    mirror.device = std::make_unique<UsbfsDevice>(m_bus, service, address, rootDir() + record.devnode,
                                                  [this] { sync(); });
    if (!mirror.device->isValid() || !m_pTestbed->attachIoctl(record.devnode, mirror.device->handler(), error))
        throw std::runtime_error("umockdev: cannot serve " + record.devnode + ": " + error);
    // Only a mirror whose device serves its node is kept. Any failure before this point throws
    // instead.
    m_present.emplace(service, std::move(mirror));
}

// Expects the service to be in m_present, as sync() ensures. markGone comes first, so later ioctls
// fail with ENODEV while reaping still works. The device then moves to m_retired, so clients
// holding the old handle keep getting answers.
void UmockdevHost::removeLocked(ServiceId service)
{
    const auto it = m_present.find(service);
    tMirror& mirror = it->second;
    mirror.device->markGone();
    m_pTestbed->remove(mirror.devpath);
    m_retired[mirror.devnode] = std::move(mirror.device);
    m_present.erase(it);
    m_bus->release(service);
}

std::uint8_t UmockdevHost::nextAddress()
{
    // Like a host controller: the next free address, wrapping after 127.
    for (;;) {
        // Address 1 belongs to the root hub, so counting starts at 2. From 1 the first call gives
        // 2, and after 127 it wraps back to 2. Any address a present mirror holds is skipped.
        m_lastAddress = m_lastAddress >= 127 ? 2 : static_cast<std::uint8_t>(m_lastAddress + 1);
        if (std::none_of(m_present.begin(), m_present.end(), [&](const auto& p) { return p.second.address == m_lastAddress; }))
            return m_lastAddress;
    }
}

std::string UmockdevHost::devnode(ServiceId usbService) const
{
    std::lock_guard lock(m_mutex);
    const auto it = m_present.find(usbService);
    // An unknown or removed service gives an empty string.
    return it != m_present.end() ? it->second.devnode : std::string();
}

} // namespace platform::iokit
