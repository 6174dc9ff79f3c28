#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace Qor::UIA {

/// The blending rules on raw colour words 0xAARRGGBB (straight alpha), one pixel or one run at a
/// time. Every fast path gives exactly the words of the plain rules.
class PictureSCALAR {
public:
    static constexpr std::uint32_t alphaOf(std::uint32_t c) noexcept { return c >> 24; }

    /// Straight-alpha over-compositing of colour `s` onto `d`, with its integer rounding.
    static std::uint32_t blendNormal(std::uint32_t s, std::uint32_t d) noexcept
    {
        const std::uint32_t a = s >> 24;
        if (a == 255)
            return s;
        const std::uint32_t da = d >> 24;
        if (da == 255)
            return blendOntoOpaque(s, d, a);
        if (a == 0)
            return da == 0 ? 0 : d;
        if (da == 0)
            return s;
        return blendGeneral(s, d, a, da);
    }

    /// The single-pixel legacy rule: weights 256 - A, alpha byte 0.
    static std::uint32_t blendLegacyPixel(std::uint32_t s, std::uint32_t d) noexcept
    {
        const std::uint32_t a = s >> 24;
        if (a == 255)
            return s;
        if (a == 0)
            return d;
        return legacyPixel(d, 256 - a, ((s >> 16) & 0xFF) * a, ((s >> 8) & 0xFF) * a, (s & 0xFF) * a);
    }

    /// The legacy rule of area copies: weights 255 - A, alpha byte A.
    static std::uint32_t blendLegacyArea(std::uint32_t s, std::uint32_t d) noexcept
    {
        const std::uint32_t a = s >> 24;
        if (a == 255)
            return s;
        if (a == 0)
            return d;
        const std::uint32_t ia = 255 - a;
        const std::uint32_t r = (((d >> 16) & 0xFF) * ia + ((s >> 16) & 0xFF) * a) >> 8;
        const std::uint32_t g = (((d >> 8) & 0xFF) * ia + ((s >> 8) & 0xFF) * a) >> 8;
        const std::uint32_t b = ((d & 0xFF) * ia + (s & 0xFF) * a) >> 8;
        return (a << 24) | (r << 16) | (g << 8) | b;
    }

    /// Blends one translucent colour onto `count` pixels. `invA256` is 256 - A and the
    /// products are the colour channels times A, computed once by the caller.
    static void fillLineTransparentImpl(std::uint32_t* line, std::size_t count, std::uint32_t invA256,
                                        std::uint32_t rA, std::uint32_t gA, std::uint32_t bA, std::uint32_t colour,
                                        bool legacy) noexcept;

    /// Stores `colour` into `count` words at memory speed.
    static void fillWords(std::uint32_t* line, std::size_t count, std::uint32_t colour) noexcept;

    /// dst[i] = blendNormal(src[i], dst[i]).
    static void blendLineNormal(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) noexcept;
    /// blendLineNormal as it runs on processors without AVX2; for tests.
    static void blendLineNormalPortable(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) noexcept;
    /// dst[i] = blendLegacyArea(src[i], dst[i]).
    static void blendLineLegacy(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) noexcept;

private:
    static std::uint32_t legacyPixel(std::uint32_t d, std::uint32_t invA256, std::uint32_t rA, std::uint32_t gA,
                                     std::uint32_t bA) noexcept
    {
        const std::uint32_t r = (rA + ((d >> 16) & 0xFF) * invA256) >> 8;
        const std::uint32_t g = (gA + ((d >> 8) & 0xFF) * invA256) >> 8;
        const std::uint32_t b = (bA + (d & 0xFF) * invA256) >> 8;
        return (r << 16) | (g << 8) | b;
    }

    // Onto an opaque pixel the result is opaque and each channel is
    // (c*A + d*(255-A) + 127) / 255; the three channels go through 16-bit lanes of one
    // 64-bit word, with x/255 == (x + 1 + (x >> 8)) >> 8 exact for x below 65535.
    static std::uint32_t blendOntoOpaque(std::uint32_t s, std::uint32_t d, std::uint32_t a) noexcept
    {
        const auto spread = [](std::uint32_t c) {
            return (std::uint64_t(c & 0xFF0000) << 16) | (std::uint64_t(c & 0xFF00) << 8) | (c & 0xFF);
        };
        constexpr std::uint64_t lanes = 0x0000'00FF'00FF'00FFull;
        std::uint64_t x = spread(s) * a + spread(d) * (255 - a) + 0x0000'007F'007F'007Full;
        x = ((x + 0x0000'0001'0001'0001ull + ((x >> 8) & lanes)) >> 8) & lanes;
        return 0xFF000000u | (std::uint32_t(x >> 16) & 0xFF0000u) | (std::uint32_t(x >> 8) & 0xFF00u) |
               std::uint32_t(x & 0xFF);
    }

    static std::uint32_t blendGeneral(std::uint32_t s, std::uint32_t d, std::uint32_t a, std::uint32_t da) noexcept
    {
        const std::uint32_t f = (255 - a) * da;
        const std::uint32_t outA = a + (f + 127) / 255;
        if (outA == 0)
            return 0;
        const std::uint64_t recip = s_reciprocal[outA];
        const std::uint32_t half = outA / 2;
        const auto channel = [&](unsigned shift) {
            const std::uint32_t c = (s >> shift) & 0xFF;
            const std::uint32_t dc = (d >> shift) & 0xFF;
            const std::uint32_t n = c * a + (dc * f + 127) / 255 + half;
            const std::uint32_t v = std::uint32_t((n * recip) >> 32);
            return (v > 255 ? 255u : v) << shift;
        };
        return ((outA > 255 ? 255u : outA) << 24) | channel(16) | channel(8) | channel(0);
    }

    // ceil(2^32 / n): (x * r) >> 32 equals x / n for every x below 2^17, which covers the
    // numerators of the rule.
    static constexpr std::array<std::uint64_t, 256> s_reciprocal = [] {
        std::array<std::uint64_t, 256> t{};
        for (std::uint64_t n = 1; n < 256; ++n)
            t[n] = ((std::uint64_t{1} << 32) + n - 1) / n;
        return t;
    }();
};

} // namespace Qor::UIA
