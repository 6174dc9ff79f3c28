/*
 * Builds 0xAARRGGBB colour words and Paint functions. rgba and mix work on the words; solid and
 * the gradients return closures that keep their arguments and compute a colour for each point.
 */
#include "Paint.h"

#include <algorithm>
#include <cmath>

namespace Qor::Skin {

std::uint32_t rgba(std::uint32_t hex, float opacity) noexcept
{
    // Any alpha in hex is dropped; opacity 0.5 gives lround(127.5) = 128 as alpha.
    return (std::uint32_t(std::lround(std::clamp(opacity, 0.0f, 1.0f) * 255.0f)) << 24) | (hex & 0xFFFFFFu);
}

std::uint32_t mix(std::uint32_t a, std::uint32_t b, float t) noexcept
{
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const float ca = float((a >> shift) & 0xFFu), cb = float((b >> shift) & 0xFFu);
        // All four channels, alpha included, are blended; clamping t holds the gradients at their
        // end colours outside y0 to y1.
        out |= std::uint32_t(std::lround(ca + (cb - ca) * std::clamp(t, 0.0f, 1.0f))) << shift;
    }
    return out;
}

Paint solid(std::uint32_t colour)
{
    return [colour](float, float) { return colour; };
}

Paint verticalGradient(float y0, std::uint32_t top, float y1, std::uint32_t bottom)
{
    return [=](float, float y) { return mix(top, bottom, (y - y0) / (y1 - y0)); };
}

Paint horizontalGradient(float x0, std::uint32_t left, float x1, std::uint32_t right)
{
    return [=](float x, float) { return mix(left, right, (x - x0) / (x1 - x0)); };
}

} // namespace Qor::Skin
