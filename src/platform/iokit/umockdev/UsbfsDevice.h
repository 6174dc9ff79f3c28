#pragma once

#include "platform/iokit/UsbDeviceHandle.h"
#include "platform/iokit/UsbTypes.h"
#include "platform/iokit/umockdev/ReadinessFifo.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

struct _UMockdevIoctlBase;
struct _UMockdevIoctlClient;
struct _UMockdevIoctlData;

namespace platform::iokit {

class SimBus;

/// Answers the usbfs ioctls of one emulated device node (one attachment of a simulated
/// keyboard) from the simulated bus, the way the kernel's usbfs would: control URBs go to the
/// device model and are ready to reap at once, interface claims are local, and once the
/// device is unplugged everything but reaping fails with ENODEV.
/// umockdev calls it on its worker thread only; markGone may come from any thread.
class UsbfsDevice {
public:
    /// `afterTransfer` runs on the worker thread after each request the model answered, so
    /// the host can follow plugging that the request caused.
    UsbfsDevice(std::shared_ptr<SimBus> bus, ServiceId service, std::uint8_t address, const std::string& nodeFile,
                std::function<void()> afterTransfer);
    ~UsbfsDevice();
    UsbfsDevice(const UsbfsDevice&) = delete;
    UsbfsDevice& operator=(const UsbfsDevice&) = delete;

    bool isValid() const { return m_fifo.isValid(); }
    _UMockdevIoctlBase* handler() const { return m_handler; }
    void markGone() { m_gone = true; }

private:
    struct tUrb {
        _UMockdevIoctlData* urb = nullptr;  // one reference each
        _UMockdevIoctlData* buffer = nullptr;
    };
    struct tClient {
        std::unique_ptr<UsbDeviceHandle> handle;
        std::deque<tUrb> reapable;
    };

    static int onIoctl(_UMockdevIoctlBase* handler, _UMockdevIoctlClient* client, void* self);
    static void onVanished(_UMockdevIoctlBase* handler, _UMockdevIoctlClient* client, void* self);
    void answer(_UMockdevIoctlClient* client);
    void submitUrb(_UMockdevIoctlClient* client, tClient& state);
    void reapUrb(_UMockdevIoctlClient* client, tClient& state);
    void controlTransfer(_UMockdevIoctlClient* client, tClient& state);
    void setInterface(_UMockdevIoctlClient* client, tClient& state);
    IOReturn transfer(tClient& state, const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done);
    void updateReadiness();
    static void release(tUrb& urb);

    std::shared_ptr<SimBus> m_bus;
    ServiceId m_service;
    std::uint8_t m_address;
    std::function<void()> m_afterTransfer;
    ReadinessFifo m_fifo;
    _UMockdevIoctlBase* m_handler = nullptr;
    std::map<_UMockdevIoctlClient*, tClient> m_clients;
    std::atomic<bool> m_gone{false};
};

} // namespace platform::iokit
