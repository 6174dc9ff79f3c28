#pragma once

// What the pixman peers share: pixman keeps premultiplied words, the project straight ones, so
// the project's words are premultiplied before they are compared, and a pixman image over words
// of our own is released with its owner.

#include <pixman.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace QorBench {

/// The straight-alpha word 0xAARRGGBB premultiplied as pixman keeps it, rounded to nearest.
inline std::uint32_t premultiplied(std::uint32_t c)
{
    const std::uint32_t a = c >> 24;
    const auto ch = [&](unsigned shift) { return ((((c >> shift) & 0xFF) * a + 127) / 255) << shift; };
    return (a << 24) | ch(16) | ch(8) | ch(0);
}

/// The largest difference of a channel between the project's words, premultiplied, and pixman's.
inline int largestPremultipliedDifference(const std::uint32_t* mine, const std::uint32_t* theirs, std::size_t n)
{
    int worst = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t m = premultiplied(mine[i]), t = theirs[i];
        for (unsigned shift : {24u, 16u, 8u, 0u})
            worst = std::max(worst, std::abs(int((m >> shift) & 0xFF) - int((t >> shift) & 0xFF)));
    }
    return worst;
}

struct PixmanImageRelease {
    void operator()(pixman_image_t* image) const noexcept { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageRelease>;

/// An a8r8g8b8 image over w x h words the caller keeps alive, rows without gaps.
inline PixmanImage pixmanImageOver(std::uint32_t* words, int w, int h)
{
    return PixmanImage(pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, words, w * 4));
}

/// A premultiplied word as pixman's 16-bit colour.
inline pixman_color_t pixmanColour(std::uint32_t premultipliedWord)
{
    const auto ch = [&](unsigned shift) { return std::uint16_t(((premultipliedWord >> shift) & 0xFF) * 257); };
    return {ch(16), ch(8), ch(0), ch(24)};
}

} // namespace QorBench
