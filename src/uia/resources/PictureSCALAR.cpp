#include "uia/resources/PictureSCALAR.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Qor::UIA {

namespace {

#if defined(__SSE2__)
// Four pixels onto four opaque ones: (c*A + d*(255-A) + 127) / 255 per channel in 16-bit lanes,
// the same words as the scalar rule for every A.
inline __m128i blendFourOntoOpaque(__m128i s, __m128i d) noexcept
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i c255 = _mm_set1_epi16(255);
    const __m128i c127 = _mm_set1_epi16(127);
    const __m128i one = _mm_set1_epi16(1);
    const auto half = [&](__m128i s16, __m128i d16) {
        const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(s16, a), _mm_mullo_epi16(d16, _mm_sub_epi16(c255, a)));
        x = _mm_add_epi16(x, c127);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
    };
    const __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero));
    const __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero));
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(int(0xFF000000u)));
}
#endif

/// The source words of a line blend: a run of pixels, or one colour for every pixel.
struct RunSource {
    const std::uint32_t* p;
    std::uint32_t operator[](std::size_t i) const noexcept { return p[i]; }
#if defined(__SSE2__)
    __m128i four(std::size_t i) const noexcept
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    }
#endif
};

struct ColourSource {
    std::uint32_t colour;
    std::uint32_t operator[](std::size_t) const noexcept { return colour; }
#if defined(__SSE2__)
    __m128i four(std::size_t) const noexcept
    {
        return _mm_set1_epi32(int(colour));
    }
#endif
};

/// dst[i] = blendNormal(src[i], dst[i]), four at a time where the destination is opaque.
template <class Source>
void blendNormalOnto(std::uint32_t* dst, const Source& src, std::size_t count) noexcept
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i alphaBits = _mm_set1_epi32(int(0xFF000000u));
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(d, alphaBits), alphaBits)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), blendFourOntoOpaque(src.four(i), d));
            continue;
        }
        for (std::size_t k = i; k < i + 4; ++k)
            dst[k] = PictureSCALAR::blendNormal(src[k], dst[k]);
    }
#endif
    for (; i < count; ++i)
        dst[i] = PictureSCALAR::blendNormal(src[i], dst[i]);
}

} // namespace

void PictureSCALAR::fillWords(std::uint32_t* line, std::size_t count, std::uint32_t colour) noexcept
{
    if (count == 0)
        return;
#if defined(__x86_64__)
    // The string store runs at the speed of memset on long runs, whatever the word.
    if (count >= 512) {
        asm volatile("rep stosl" : "+D"(line), "+c"(count) : "a"(colour) : "memory");
        return;
    }
#endif
    std::fill_n(line, count, colour);
}

void PictureSCALAR::fillLineTransparentImpl(std::uint32_t* line, std::size_t count, std::uint32_t invA256,
                                            std::uint32_t rA, std::uint32_t gA, std::uint32_t bA,
                                            std::uint32_t colour, bool legacy) noexcept
{
    if (legacy) {
        for (std::size_t i = 0; i < count; ++i)
            line[i] = legacyPixel(line[i], invA256, rA, gA, bA);
        return;
    }
    blendNormalOnto(line, ColourSource{colour}, count);
}

void PictureSCALAR::blendLineNormal(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) noexcept
{
    blendNormalOnto(dst, RunSource{src}, count);
}

void PictureSCALAR::blendLineLegacy(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = blendLegacyArea(src[i], dst[i]);
}

} // namespace Qor::UIA
