#include "uia/resources/PictureSCALAR.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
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

#if defined(__x86_64__)
#define QOR_AVX2 __attribute__((target("avx2,fma")))

// x / 255 for 0 <= x <= 255 * 65025 + 127: y = (x + 1) * 257 stays below 2^32 there, and
// (y + (y >> 16)) >> 16 is the quotient (checked over the whole range by the tests).
QOR_AVX2 inline __m256i div255Wide(__m256i x) noexcept
{
    const __m256i x1 = _mm256_add_epi32(x, _mm256_set1_epi32(1));
    const __m256i y = _mm256_add_epi32(x1, _mm256_slli_epi32(x1, 8));
    return _mm256_srli_epi32(_mm256_add_epi32(y, _mm256_srli_epi32(y, 16)), 16);
}

// Eight pixels onto eight opaque ones, the rule of blendOntoOpaque: (c*A + d*(255-A) + 127) / 255
// per channel in 16-bit lanes, alpha 255. x / 255 is (x * 0x8081) >> 23 for every 16-bit x.
QOR_AVX2 inline __m256i blendHalfOntoOpaque(__m256i s16, __m256i d16) noexcept
{
    const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(s16, 0xFF), 0xFF);
    const __m256i x = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(s16, a), _mm256_mullo_epi16(d16, _mm256_sub_epi16(_mm256_set1_epi16(255), a))),
        _mm256_set1_epi16(127));
    return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(short(0x8081))), 7);
}

QOR_AVX2 inline __m256i blendEightOntoOpaque(__m256i s, __m256i d) noexcept
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lo = blendHalfOntoOpaque(_mm256_unpacklo_epi8(s, zero), _mm256_unpacklo_epi8(d, zero));
    const __m256i hi = blendHalfOntoOpaque(_mm256_unpackhi_epi8(s, zero), _mm256_unpackhi_epi8(d, zero));
    return _mm256_or_si256(_mm256_packus_epi16(lo, hi), _mm256_set1_epi32(int(0xFF000000u)));
}

struct BlendTerms {
    __m256i a, f, half;
    __m256 recip;
};

// One channel of eight pixels: (c*a + (dc*f + 127) / 255 + outA / 2) / outA, at most 255.
template <int Shift>
QOR_AVX2 inline __m256i blendChannel(__m256i s, __m256i d, const BlendTerms& t) noexcept
{
    const __m256i c255 = _mm256_set1_epi32(255);
    const __m256i c = _mm256_and_si256(_mm256_srli_epi32(s, Shift), c255);
    const __m256i dc = _mm256_and_si256(_mm256_srli_epi32(d, Shift), c255);
    const __m256i q = div255Wide(_mm256_add_epi32(_mm256_mullo_epi32(dc, t.f), _mm256_set1_epi32(127)));
    const __m256i n = _mm256_add_epi32(_mm256_add_epi32(_mm256_mullo_epi16(c, t.a), q), t.half);
    const __m256 v = _mm256_min_ps(_mm256_fmadd_ps(_mm256_cvtepi32_ps(n), t.recip, _mm256_set1_ps(0.001f)),
                                   _mm256_set1_ps(255.0f));
    return _mm256_slli_epi32(_mm256_cvttps_epi32(v), Shift);
}

// Eight pixels through the plain rule, lane by lane, for any source and destination alpha. The
// last division goes through the reciprocal of the result alpha: for numerators below 2^17,
// trunc(n * (1 / outA) + 0.001) is n / outA for every outA of 1 to 255 (also checked by the
// tests, also with the product and the sum rounded once); a result alpha of 0 gives the word 0.
QOR_AVX2 inline __m256i blendEightGeneral(__m256i s, __m256i d) noexcept
{
    const __m256i c255 = _mm256_set1_epi32(255);
    const __m256i a = _mm256_srli_epi32(s, 24);
    const __m256i da = _mm256_srli_epi32(d, 24);
    // Products of two bytes fit the low 16 bits of each lane.
    const __m256i f = _mm256_mullo_epi16(_mm256_sub_epi32(c255, a), da);
    const __m256i outA = _mm256_add_epi32(a, div255Wide(_mm256_add_epi32(f, _mm256_set1_epi32(127))));
    const __m256i half = _mm256_srli_epi32(outA, 1);
    const __m256 recip = _mm256_and_ps(_mm256_div_ps(_mm256_set1_ps(1.0f), _mm256_cvtepi32_ps(outA)),
                                       _mm256_castsi256_ps(_mm256_cmpgt_epi32(outA, _mm256_setzero_si256())));
    const BlendTerms t{a, f, half, recip};
    return _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(outA, 24), blendChannel<16>(s, d, t)),
                           _mm256_or_si256(blendChannel<8>(s, d, t), blendChannel<0>(s, d, t)));
}

/// dst[i] = blendNormal(src[i], dst[i]) eight at a time; `Colour` repeats src[0]. Where all
/// eight sources are opaque they are copied; where all are transparent the destination stays,
/// but for words of alpha 0, which become 0 as the rule says; where all eight destinations are
/// opaque, the cheaper rule onto opaque pixels.
template <bool Colour>
QOR_AVX2 void blendNormalAvx2(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) noexcept
{
    const __m256i alphaBits = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i zero = _mm256_setzero_si256();
    const __m256i colour = _mm256_set1_epi32(int(src[0]));
    std::size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m256i s = Colour ? colour : _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i));
        auto* out = reinterpret_cast<__m256i*>(dst + i);
        // A fill's colour is translucent (its callers take the others apart), so it skips the
        // run checks; the rules below are exact for any alpha.
        const __m256i sa = _mm256_and_si256(s, alphaBits);
        if (!Colour && _mm256_testz_si256(sa, sa)) {
            const __m256i d = _mm256_loadu_si256(out);
            const __m256i clearWords = _mm256_cmpeq_epi32(_mm256_and_si256(d, alphaBits), zero);
            if (!_mm256_testz_si256(clearWords, d))
                _mm256_storeu_si256(out, _mm256_andnot_si256(clearWords, d));
            continue;
        }
        if (!Colour && _mm256_movemask_epi8(_mm256_cmpeq_epi32(sa, alphaBits)) == -1) {
            _mm256_storeu_si256(out, s);
            continue;
        }
        const __m256i d = _mm256_loadu_si256(out);
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(d, alphaBits), alphaBits)) == -1) {
            _mm256_storeu_si256(out, blendEightOntoOpaque(s, d));
            continue;
        }
        _mm256_storeu_si256(out, blendEightGeneral(s, d));
    }
    if (i == count)
        return;
    // The last one to seven pixels, loaded and stored through a mask: nothing past the end is touched.
    const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    const __m256i mask = _mm256_cmpgt_epi32(_mm256_set1_epi32(int(count - i)), lanes);
    auto* out = reinterpret_cast<int*>(dst + i);
    const __m256i s = Colour ? colour : _mm256_maskload_epi32(reinterpret_cast<const int*>(src + i), mask);
    _mm256_maskstore_epi32(out, mask, blendEightGeneral(s, _mm256_maskload_epi32(out, mask)));
}

bool hasAvx2() noexcept
{
    static const bool s_avx2 = __builtin_cpu_supports("avx2");
    return s_avx2;
}
#endif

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
#if defined(__x86_64__)
    if (hasAvx2())
        return blendNormalAvx2<true>(line, &colour, count);
#endif
    blendNormalOnto(line, ColourSource{colour}, count);
}

void PictureSCALAR::blendLineNormal(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) noexcept
{
#if defined(__x86_64__)
    if (hasAvx2())
        return blendNormalAvx2<false>(dst, src, count);
#endif
    blendNormalOnto(dst, RunSource{src}, count);
}

void PictureSCALAR::blendLineNormalPortable(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) noexcept
{
    blendNormalOnto(dst, RunSource{src}, count);
}

void PictureSCALAR::blendLineLegacy(std::uint32_t* dst, const std::uint32_t* src, std::size_t count) noexcept
{
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = blendLegacyArea(src[i], dst[i]);
}

} // namespace Qor::UIA
