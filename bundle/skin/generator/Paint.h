#pragma once

#include <cstdint>
#include <functional>

namespace Qor::Skin {

/// The colour word 0xAARRGGBB a shape takes at a logical point.
using Paint = std::function<std::uint32_t(float x, float y)>;

[[nodiscard]] constexpr std::uint32_t rgb(std::uint32_t hex) noexcept
{
    return 0xFF000000u | hex;
}
/// hex with an opacity of 0 to 1.
[[nodiscard]] std::uint32_t rgba(std::uint32_t hex, float opacity) noexcept;
/// The colour t of the way from a to b, each channel straight.
[[nodiscard]] std::uint32_t mix(std::uint32_t a, std::uint32_t b, float t) noexcept;

[[nodiscard]] Paint solid(std::uint32_t colour);
/// From `top` at y0 to `bottom` at y1, constant outside.
[[nodiscard]] Paint verticalGradient(float y0, std::uint32_t top, float y1, std::uint32_t bottom);
[[nodiscard]] Paint horizontalGradient(float x0, std::uint32_t left, float x1, std::uint32_t right);

} // namespace Qor::Skin
