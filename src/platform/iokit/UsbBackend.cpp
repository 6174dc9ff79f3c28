/*
 * Holds the process-wide backend in a function-local shared_ptr guarded by its own mutex. The
 * first sharedUsbBackend call with nothing installed builds the backend from QOR_USB_BACKEND, and
 * setUsbBackend swaps it. ScopedUsbBackend installs a backend on construction and puts the
 * previous one back on destruction, so nested scopes unwind in reverse order.
 */
#include "platform/iokit/UsbBackend.h"

#include "platform/iokit/libusb/LibusbBackend.h"
#include "platform/iokit/sim/SimEnvironment.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string_view>

namespace platform::iokit {
namespace {

std::mutex& backendMutex()
{
    static std::mutex s_mtx;
    return s_mtx;
}

std::shared_ptr<UsbBackend>& installedBackend()
{
    static std::shared_ptr<UsbBackend> s_pBackend;
    return s_pBackend;
}

std::shared_ptr<UsbBackend> backendFromEnvironment()
{
    const char* value = std::getenv("QOR_USB_BACKEND");
    // An unset variable means libusb; an unknown name is reported on stderr and also falls back to
    // libusb.
    const std::string_view name = value != nullptr ? value : "libusb";
    if (name == "sim")
        return SimEnvironment::makeBus();
    if (name != "libusb")
        std::fprintf(stderr, "QOR_USB_BACKEND: unknown backend '%s' (libusb, sim); using libusb\n", value);
    return std::make_shared<LibusbBackend>();
}

} // namespace

UsbBackend::UsbBackend()
{
    // Numbers start at 1, and each backend constructed takes the next one; relaxed ordering is
    // enough because only uniqueness matters.
    static std::atomic<std::uint64_t> s_uNext{1};
    m_uInstance = s_uNext.fetch_add(1, std::memory_order_relaxed);
}

std::shared_ptr<UsbBackend> sharedUsbBackend()
{
    std::lock_guard lock(backendMutex());
    auto& backend = installedBackend();
    if (!backend)
        backend = backendFromEnvironment();
    return backend;
}

// The reference stays valid only while some owner holds the backend; a later setUsbBackend may
// drop the last one.
UsbBackend& usbBackend() { return *sharedUsbBackend(); }

std::shared_ptr<UsbBackend> setUsbBackend(std::shared_ptr<UsbBackend> backend)
{
    std::lock_guard lock(backendMutex());
    // The old backend is handed to the caller instead of being destroyed here; installing null
    // makes the next sharedUsbBackend build from the environment again.
    auto previous = std::move(installedBackend());
    installedBackend() = std::move(backend);
    return previous;
}

ScopedUsbBackend::ScopedUsbBackend(std::shared_ptr<UsbBackend> backend) : m_previous(setUsbBackend(std::move(backend)))
{
}

ScopedUsbBackend::~ScopedUsbBackend() { setUsbBackend(std::move(m_previous)); }

} // namespace platform::iokit
