#pragma once

#include <cstdint>

namespace Qor::HDK2 {

/// The host's name of one found device. A plain value: it holds no reference of its own.
struct USBDeviceOSHandle {
    std::uint32_t service = 0;

    bool operator==(const USBDeviceOSHandle&) const = default;
};

} // namespace Qor::HDK2
