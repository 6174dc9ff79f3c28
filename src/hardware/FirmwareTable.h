#pragma once

#include <cstdint>
#include <vector>

namespace Qor::FW {

/// One keyboard model: its normal-mode product identifier (low four bits 0) and its built-in image.
struct DeviceFW {
    std::uint16_t productId = 0;
    const std::uint8_t* image = nullptr;
    std::uint32_t size = 0;
};

/// The built-in images, sent whole and never parsed.
extern const std::uint8_t Vessa25[];
extern const std::uint8_t Vessa49[];
extern const std::uint8_t Vessa61[];

/// True when the build carries placeholder images instead of the maker's: such a build must never
/// send image data to a real keyboard.
extern const bool s_bPlaceholderImages;

/// The rows of the table as constant data, usable before any dynamic initialisation.
extern const DeviceFW s_firmwareRows[3];

/// The table in its order: 0x1730, 0x1740, 0x1750.
extern std::vector<DeviceFW> vecFW;

/// The first row whose productId equals the given product identifier with its low four bits
/// cleared; nullptr when the device is not of the series.
[[nodiscard]] const DeviceFW* findDeviceFW(std::uint16_t productId);

/// The built-in firmware version in the device's release-number notation (0.4.1).
inline constexpr std::uint16_t kBuiltInVersionBcd = 0x0041;

} // namespace Qor::FW
