#pragma once

#include <cstdint>

#ifndef QOR_VENDOR_ID
#error "QOR_VENDOR_ID is set by the build (CMake cache variable QOR_VENDOR_ID)"
#endif

namespace platform::iokit {

/// The keyboards' USB vendor id: one build setting shared by the device table, the simulated
/// keyboard and the udev rule.
inline constexpr std::uint16_t kQorVendorId = QOR_VENDOR_ID;

} // namespace platform::iokit
