#pragma once

#include "platform/iokit/UsbBackend.h"

#include <cstdint>
#include <memory>
#include <utility>

namespace Qor::HDK2 {

/// The host's name of one found device. A plain value: it holds no reference on the service.
struct USBDeviceOSHandle {
    USBDeviceOSHandle() = default;
    /// A service of `host`; without one, of the process's host in force now.
    USBDeviceOSHandle(std::uint32_t id, std::shared_ptr<platform::iokit::UsbBackend> host = {})
        : service(id), backend(host ? std::move(host) : platform::iokit::sharedUsbBackend())
    {
    }

    std::uint32_t service = 0;
    /// The host whose search found the service; devices made from the handle talk to it, as
    /// service ids mean nothing to another host.
    std::shared_ptr<platform::iokit::UsbBackend> backend;

    bool operator==(const USBDeviceOSHandle&) const = default;
};

} // namespace Qor::HDK2
