#pragma once

#include "Paint.h"

// The skin's colours, shared by every picture so that they stay one family with the sheet.

namespace Qor::Skin::Palette {

inline constexpr std::uint32_t navy = rgb(0x1F2A3A);
inline constexpr std::uint32_t navyLight = rgb(0x2A3950);
inline constexpr std::uint32_t accent = rgb(0x2F6FDE);
inline constexpr std::uint32_t accentLight = rgb(0x4A84E8);
inline constexpr std::uint32_t accentDark = rgb(0x2459B8);
inline constexpr std::uint32_t green = rgb(0x2E9E5B);
inline constexpr std::uint32_t red = rgb(0xD64545);
inline constexpr std::uint32_t window = rgb(0xF3F5F8);
inline constexpr std::uint32_t white = rgb(0xFFFFFF);
inline constexpr std::uint32_t line = rgb(0xD3D9E1);
inline constexpr std::uint32_t slate = rgb(0x5B6675);

} // namespace Qor::Skin::Palette
