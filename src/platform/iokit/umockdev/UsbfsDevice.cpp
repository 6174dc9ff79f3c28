/*
 * Emulates the kernel's usbfs for one device node. umockdev raises handle-ioctl for each client
 * ioctl, answer() dispatches it, and control requests go through transfer() to a per-client handle
 * opened on the bus service. Submitted control URBs finish at once and wait per client until
 * reaped. The ReadinessFifo reads ready while any client has one waiting, so a poll on the node
 * wakes the program. Each waiting URB holds references on client memory until it is reaped, its
 * client vanishes or the object is destroyed.
 */
#include "platform/iokit/umockdev/UsbfsDevice.h"

#include "platform/iokit/sim/SimBus.h"

#include <umockdev.h>

#include <cerrno>
#include <cstddef>
#include <cstring>
// usbdevice_fs.h needs the ioctl macros first.
#include <sys/ioctl.h>
#include <linux/usbdevice_fs.h>

namespace platform::iokit {
namespace {

constexpr std::uint8_t kSetInterface = 11;

/// What the kernel puts into a finished URB's status for a model's answer.
int urbStatus(IOReturn status)
{
    switch (status) {
    case kIOReturnSuccess: return 0;
    case kIOUSBPipeStalled: return -EPIPE;
    case kIOReturnNoDevice: return -ESHUTDOWN;
    case kIOReturnOverrun: return -EOVERFLOW;
    case kIOReturnAborted: return -ENOENT;
    default: return -EPROTO;
    }
}

/// The errno of a failed synchronous control ioctl.
int controlErrno(IOReturn status)
{
    // Called only on failure. The value is positive because it is passed as the errno.
    switch (status) {
    case kIOUSBPipeStalled: return EPIPE;
    case kIOReturnNoDevice: return ENODEV;
    case kIOReturnOverrun: return EOVERFLOW;
    case kIOUSBTransactionTimeout: return ETIMEDOUT;
    default: return EPROTO;
    }
}

// Reads the 8-byte setup packet in wire order, with the three 16-bit fields little-endian.
SetupPacket readSetup(const std::uint8_t* b)
{
    return {b[0], b[1], static_cast<std::uint16_t>(b[2] | (b[3] << 8)), static_cast<std::uint16_t>(b[4] | (b[5] << 8)),
            static_cast<std::uint16_t>(b[6] | (b[7] << 8))};
}

/// The client memory an ioctl argument points at, `length` bytes; null when unreadable.
UMockdevIoctlData* resolve(UMockdevIoctlData* data, std::size_t offset, std::size_t length)
{
    // A failed resolve becomes null and its error is freed, so callers only test the pointer. A
    // non-null result carries a reference the caller unrefs.
    GError* error = nullptr;
    UMockdevIoctlData* resolved = umockdev_ioctl_data_resolve(data, offset, length, &error);
    g_clear_error(&error);
    return resolved;
}

template <typename T>
T* view(UMockdevIoctlData* data)
{
    return reinterpret_cast<T*>(data->data);
}

// Completes the ioctl with result -1 and the given errno.
void fail(UMockdevIoctlClient* client, int error) { umockdev_ioctl_client_complete(client, -1, error); }

} // namespace

UsbfsDevice::UsbfsDevice(std::shared_ptr<SimBus> bus, ServiceId service, std::uint8_t address,
                         const std::string& nodeFile, std::function<void()> afterTransfer)
    : m_bus(std::move(bus)), m_service(service), m_address(address), m_afterTransfer(std::move(afterTransfer)),
      m_fifo(nodeFile), m_handler(umockdev_ioctl_base_new())
{
    // The object pointer is the signal data, which lets the destructor disconnect by it.
    g_signal_connect(m_handler, "handle-ioctl", G_CALLBACK(&UsbfsDevice::onIoctl), this);
    g_signal_connect(m_handler, "client-vanished", G_CALLBACK(&UsbfsDevice::onVanished), this);
}

UsbfsDevice::~UsbfsDevice()
{
    // Disconnecting first means no handler call can reach this object while its state is freed.
    // The waiting URBs then give back their references.
    g_signal_handlers_disconnect_by_data(m_handler, this);
    for (auto& [client, state] : m_clients)
        for (tUrb& urb : state.reapable)
            release(urb);
    g_object_unref(m_handler);
}

int UsbfsDevice::onIoctl(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    static_cast<UsbfsDevice*>(self)->answer(client);
    // TRUE tells umockdev the ioctl was handled here.
    return TRUE;
}

void UsbfsDevice::onVanished(UMockdevIoctlBase*, UMockdevIoctlClient* client, void* self)
{
    auto* device = static_cast<UsbfsDevice*>(self);
    const auto it = device->m_clients.find(client);
    // A client that never issued an ioctl has no state to drop.
    if (it == device->m_clients.end())
        return;
    // Its unreaped URBs are dropped and readiness recomputed, since this client may have been the
    // only one with a URB waiting.
    for (tUrb& urb : it->second.reapable)
        release(urb);
    device->m_clients.erase(it);
    device->updateReadiness();
}

void UsbfsDevice::answer(UMockdevIoctlClient* client)
{
    // operator[] creates the client's state on its first ioctl.
    tClient& state = m_clients[client];
    const gulong request = umockdev_ioctl_client_get_request(client);
    // Reaping is checked before m_gone, so URBs finished before the unplug can still be collected.
    // Once none are left, reapUrb reports ENODEV.
    if (request == USBDEVFS_REAPURB || request == USBDEVFS_REAPURBNDELAY) {
        reapUrb(client, state);
        return;
    }
    if (m_gone) {
        fail(client, ENODEV);
        return;
    }
    UMockdevIoctlData* arg = umockdev_ioctl_client_get_arg(client);
    switch (request) {
    case USBDEVFS_SUBMITURB: submitUrb(client, state); return;
    case USBDEVFS_CONTROL: controlTransfer(client, state); return;
    case USBDEVFS_SETINTERFACE: setInterface(client, state); return;
    case USBDEVFS_DISCARDURB:
        // Every URB is finished when submitted, so none can be cancelled any more.
        fail(client, EINVAL);
        return;
    case USBDEVFS_GET_CAPABILITIES:
        if (UMockdevIoctlData* caps = resolve(arg, 0, sizeof(std::uint32_t))) {
            *view<std::uint32_t>(caps) =
                USBDEVFS_CAP_BULK_CONTINUATION | USBDEVFS_CAP_NO_PACKET_SIZE_LIM | USBDEVFS_CAP_REAP_AFTER_DISCONNECT;
            umockdev_ioctl_client_complete(client, 0, 0);
            g_object_unref(caps);
            return;
        }
        fail(client, EFAULT);
        return;
    case USBDEVFS_CONNECTINFO:
        if (UMockdevIoctlData* info = resolve(arg, 0, sizeof(usbdevfs_connectinfo))) {
            // devnum reports the address this attachment was given. slow is always 0.
            view<usbdevfs_connectinfo>(info)->devnum = m_address;
            view<usbdevfs_connectinfo>(info)->slow = 0;
            umockdev_ioctl_client_complete(client, 0, 0);
            g_object_unref(info);
            return;
        }
        fail(client, EFAULT);
        return;
    // These complete at once with success and never reach the device model.
    case USBDEVFS_CLAIMINTERFACE:
    case USBDEVFS_RELEASEINTERFACE:
    case USBDEVFS_CLEAR_HALT:
    case USBDEVFS_RESETEP:
    case USBDEVFS_RESET:
        umockdev_ioctl_client_complete(client, 0, 0);
        return;
    case USBDEVFS_GETDRIVER:
    case USBDEVFS_IOCTL:
        fail(client, ENODATA);  // no kernel driver on any interface
        return;
    default:
        fail(client, ENOTTY);
        return;
    }
}

// Only control URBs are accepted. Their buffer starts with the 8-byte setup packet, and any data
// follows it. With buffer_length 26, a wLength up to 18 fits, while a wLength of 64 fails with
// EINVAL. The model answers before the ioctl returns, and the URB is queued for reaping at once.
void UsbfsDevice::submitUrb(UMockdevIoctlClient* client, tClient& state)
{
    tUrb urb;
    urb.urb = resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_urb));
    if (urb.urb == nullptr) {
        fail(client, EFAULT);
        return;
    }
    auto* u = view<usbdevfs_urb>(urb.urb);
    if (u->type != USBDEVFS_URB_TYPE_CONTROL || u->buffer_length < 8) {
        release(urb);
        fail(client, EINVAL);
        return;
    }
    // The buffer memory is resolved through the URB's buffer field, for buffer_length bytes.
    urb.buffer = resolve(urb.urb, offsetof(usbdevfs_urb, buffer), static_cast<std::size_t>(u->buffer_length));
    if (urb.buffer == nullptr) {
        release(urb);
        fail(client, EFAULT);
        return;
    }
    std::uint8_t* bytes = urb.buffer->data;
    const SetupPacket setup = readSetup(bytes);
    if (8 + setup.wLength > u->buffer_length) {
        release(urb);
        fail(client, EINVAL);
        return;
    }
    std::uint32_t done = 0;
    // Data moves to or from the bytes after the setup packet. A request with wLength 0 passes
    // null.
    const IOReturn status = transfer(state, setup, setup.wLength > 0 ? bytes + 8 : nullptr, done);
    u->status = urbStatus(status);
    // A failed transfer reports no data moved.
    u->actual_length = status == kIOReturnSuccess ? static_cast<int>(done) : 0;
    // The queued URB keeps both references until it is reaped. Readiness is set before the ioctl
    // completes, so a poll after this submit already sees the node ready.
    state.reapable.push_back(urb);
    updateReadiness();
    umockdev_ioctl_client_complete(client, 0, 0);
}

void UsbfsDevice::reapUrb(UMockdevIoctlClient* client, tClient& state)
{
    if (state.reapable.empty()) {
        fail(client, m_gone ? ENODEV : EAGAIN);
        return;
    }
    // The argument is the client's pointer-sized slot that receives the finished URB.
    UMockdevIoctlData* slot = resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(void*));
    if (slot == nullptr) {
        fail(client, EFAULT);
        return;
    }
    // URBs are reaped oldest first, in the order they were submitted.
    tUrb urb = state.reapable.front();
    state.reapable.pop_front();
    umockdev_ioctl_data_set_ptr(slot, 0, urb.urb);
    updateReadiness();
    umockdev_ioctl_client_complete(client, 0, 0);
    g_object_unref(slot);
    // The references are dropped only after the ioctl has completed.
    release(urb);
}

void UsbfsDevice::controlTransfer(UMockdevIoctlClient* client, tClient& state)
{
    // Serves the synchronous USBDEVFS_CONTROL path. The setup fields come from the ioctl struct
    // and the data from its data pointer, for wLength bytes. On success the ioctl returns the
    // number of bytes moved.
    UMockdevIoctlData* request = resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_ctrltransfer));
    if (request == nullptr) {
        fail(client, EFAULT);
        return;
    }
    const auto* c = view<usbdevfs_ctrltransfer>(request);
    const SetupPacket setup{c->bRequestType, c->bRequest, c->wValue, c->wIndex, c->wLength};
    UMockdevIoctlData* data = nullptr;
    if (setup.wLength > 0) {
        data = resolve(request, offsetof(usbdevfs_ctrltransfer, data), setup.wLength);
        if (data == nullptr) {
            g_object_unref(request);
            fail(client, EFAULT);
            return;
        }
    }
    std::uint32_t done = 0;
    const IOReturn status = transfer(state, setup, data != nullptr ? data->data : nullptr, done);
    if (status == kIOReturnSuccess)
        umockdev_ioctl_client_complete(client, static_cast<glong>(done), 0);
    else
        fail(client, controlErrno(status));
    if (data != nullptr)
        g_object_unref(data);
    g_object_unref(request);
}

void UsbfsDevice::setInterface(UMockdevIoctlClient* client, tClient& state)
{
    UMockdevIoctlData* arg = resolve(umockdev_ioctl_client_get_arg(client), 0, sizeof(usbdevfs_setinterface));
    if (arg == nullptr) {
        fail(client, EFAULT);
        return;
    }
    const auto* s = view<usbdevfs_setinterface>(arg);
    // Builds a standard host-to-device request aimed at an interface: wValue carries the alternate
    // setting and wIndex the interface number.
    const SetupPacket setup{0x01, kSetInterface, static_cast<std::uint16_t>(s->altsetting),
                            static_cast<std::uint16_t>(s->interface), 0};
    std::uint32_t done = 0;
    const IOReturn status = transfer(state, setup, nullptr, done);
    // Like the kernel: a stalled request for the only setting of an interface still succeeds.
    if (status == kIOReturnSuccess || (status == kIOUSBPipeStalled && setup.wValue == 0))
        umockdev_ioctl_client_complete(client, 0, 0);
    else
        fail(client, controlErrno(status));
    g_object_unref(arg);
}

IOReturn UsbfsDevice::transfer(tClient& state, const SetupPacket& setup, std::uint8_t* data, std::uint32_t& done)
{
    // Each client gets its own handle, opened on its first request. If opening fails, its status
    // is returned and the next request tries again.
    if (!state.handle) {
        IOReturn status = kIOReturnSuccess;
        state.handle = m_bus->open(m_service, status);
        if (!state.handle)
            return status;
    }
    const IOReturn status = state.handle->controlTransfer(setup, data, UsbDeviceHandle::kDefaultTimeoutMs, done);
    // Runs after every request the model answered, failed or not, so the host can mirror plugging
    // the request caused.
    if (m_afterTransfer)
        m_afterTransfer();
    return status;
}

void UsbfsDevice::updateReadiness()
{
    bool ready = false;
    // Ready when any client has a URB waiting. With no clients, or with every queue empty, the
    // FIFO reads not ready.
    for (const auto& [client, state] : m_clients)
        ready = ready || !state.reapable.empty();
    m_fifo.setReady(ready);
}

void UsbfsDevice::release(tUrb& urb)
{
    if (urb.buffer != nullptr)
        g_object_unref(urb.buffer);
    if (urb.urb != nullptr)
        g_object_unref(urb.urb);
    // Clearing the pointers makes a second release of the same entry do nothing.
    urb = {};
}

} // namespace platform::iokit
