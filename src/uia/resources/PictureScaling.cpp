#include "uia/resources/PictureScaling.h"

#include "uia/resources/Picture.h"

#include <boost/gil.hpp>
#include <boost/gil/extension/numeric/resample.hpp>
#include <boost/gil/extension/numeric/sampler.hpp>

#include <algorithm>
#include <array>
#include <cstdint>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Qor::UIA {

void resize_via_gil_nearest(const std::uint8_t* src, std::size_t w, std::size_t h, std::uint8_t* dst,
                            std::size_t w2, std::size_t h2)
{
    if (w == 0 || h == 0 || w2 == 0 || h2 == 0)
        return;
    if (w == 1 || h == 1) {
        // The sampler maps the far edge one past a one-pixel source and would leave those
        // pixels unwritten; take the nearest pixel that exists instead.
        const auto* in = reinterpret_cast<const std::uint32_t*>(src);
        auto* out = reinterpret_cast<std::uint32_t*>(dst);
        const auto pick = [](std::size_t d, std::size_t dn, std::size_t sn) {
            const double s = double(std::max<std::size_t>(sn - 1, 1)) / double(std::max<std::size_t>(dn - 1, 1));
            return std::min(std::size_t(std::floor(double(d) * s + 0.5)), sn - 1);
        };
        for (std::size_t y = 0; y < h2; ++y)
            for (std::size_t x = 0; x < w2; ++x)
                out[y * w2 + x] = in[pick(y, h2, h) * w + pick(x, w2, w)];
        return;
    }
    namespace gil = boost::gil;
    const auto srcView = gil::interleaved_view(std::ptrdiff_t(w), std::ptrdiff_t(h),
                                               reinterpret_cast<const gil::rgba8_pixel_t*>(src),
                                               std::ptrdiff_t(w * 4));
    const auto dstView = gil::interleaved_view(std::ptrdiff_t(w2), std::ptrdiff_t(h2),
                                               reinterpret_cast<gil::rgba8_pixel_t*>(dst), std::ptrdiff_t(w2 * 4));
    gil::resample_subimage(srcView, dstView, 0.0, 0.0, double(w), double(h), 0.0, gil::nearest_neighbor_sampler());
}

namespace {

/// A destination index's source indices along one axis and their weights, which sum to 1.
struct Tap {
    std::size_t index;
    float weight;
};
using AxisTaps = std::vector<std::vector<Tap>>;

/// The two taps of destination index d when the axis shrinks at most by half: pixel centres
/// onto pixel centres, edges clamped.
std::array<Tap, 2> bilinearTaps(std::size_t d, double ratio, std::size_t sn)
{
    const double pos = std::clamp((double(d) + 0.5) * ratio - 0.5, 0.0, double(sn - 1));
    const auto i0 = std::size_t(pos);
    const auto f = float(pos - double(i0));
    return {Tap{i0, 1.f - f}, Tap{std::min(i0 + 1, sn - 1), f}};
}

bool isBilinear(std::size_t dn, std::size_t sn)
{
    return double(sn) / double(dn) <= 2.0;
}

AxisTaps axisTaps(std::size_t dn, std::size_t sn)
{
    AxisTaps taps(dn);
    const double ratio = double(sn) / double(dn);
    for (std::size_t d = 0; d < dn; ++d) {
        if (ratio <= 2.0) {
            const std::array<Tap, 2> two = bilinearTaps(d, ratio, sn);
            taps[d].assign(two.begin(), two.end());
            continue;
        }
        // Shrinking further: every source pixel under the destination pixel counts by the part
        // it covers, so a thin line never falls between two taps.
        const double lo = double(d) * ratio;
        const double hi = std::min(double(d + 1) * ratio, double(sn));
        for (auto s = std::size_t(lo); double(s) < hi; ++s) {
            const double cover = std::min(hi, double(s + 1)) - std::max(lo, double(s));
            if (cover > 0)
                taps[d].push_back({s, float(cover / ratio)});
        }
    }
    return taps;
}

/// Colour channels weighted by alpha: a, r·a, g·a, b·a, all on the 0..255 scale.
struct Premultiplied {
    float a = 0, r = 0, g = 0, b = 0;

    static Premultiplied of(std::uint32_t word)
    {
        const float a = float(word >> 24);
        const float k = a / 255.f;
        return {a, float((word >> 16) & 0xFF) * k, float((word >> 8) & 0xFF) * k, float(word & 0xFF) * k};
    }
    void add(const Premultiplied& p, float w)
    {
        a += p.a * w;
        r += p.r * w;
        g += p.g * w;
        b += p.b * w;
    }
    [[nodiscard]] std::uint32_t word() const
    {
        const long alpha = std::clamp(std::lround(a), 0L, 255L);
        if (alpha == 0)
            return 0;
        const float k = 255.f / a;
        const auto channel = [k](float c) { return std::uint32_t(std::clamp(std::lround(c * k), 0L, 255L)); };
        return std::uint32_t(alpha) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
    }
};

/// The two source rows the current destination row reads, resampled across: a row is made
/// once for all the destination rows that read it.
template <class T>
class ResampledRows {
public:
    explicit ResampledRows(std::size_t size)
    {
        for (Row& r : m_rows)
            r.values.resize(size);
    }
    /// Source row `index`, made by fill(index, values) unless held already; the row `keep`
    /// stays.
    template <class Fill>
    const std::vector<T>& row(std::size_t index, const std::vector<T>* keep, const Fill& fill)
    {
        for (const Row& r : m_rows)
            if (r.index == index)
                return r.values;
        Row& r = &m_rows[0].values == keep ? m_rows[1] : m_rows[0];
        r.index = index;
        fill(index, r.values.data());
        return r.values;
    }

private:
    struct Row {
        std::size_t index = SIZE_MAX;
        std::vector<T> values;
    };
    std::array<Row, 2> m_rows;
};

#if defined(__SSE2__)
// The bilinear road does what the general one does, operation for operation in the same order
// (so the very same floats), four channels in one register in the word's byte order (b, g, r,
// a); each source pixel is weighted by its alpha once and each source row resampled across
// once, instead of once per destination row that uses it.

/// A register in a container (the vector type's attributes do not pass through templates).
struct Quad {
    __m128 v;
};

/// {k, k, k, 1} with k = a / 255.f, for every alpha byte a.
const std::array<Quad, 256>& alphaFactors()
{
    static const std::array<Quad, 256> s_factors = [] {
        std::array<Quad, 256> f{};
        for (int a = 0; a < 256; ++a) {
            const float k = float(a) / 255.f;
            f[std::size_t(a)].v = _mm_setr_ps(k, k, k, 1.f);
        }
        return f;
    }();
    return s_factors;
}

inline __m128 premultipliedOf(std::uint32_t word, const std::array<Quad, 256>& factors)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i bytes = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), zero), zero);
    return _mm_mul_ps(_mm_cvtepi32_ps(bytes), factors[word >> 24].v);
}

inline std::uint32_t wordOf(__m128 sum)
{
    const __m128 one = _mm_set1_ps(1.f);
    const __m128 a = _mm_shuffle_ps(sum, sum, _MM_SHUFFLE(3, 3, 3, 3));
    // Where the alpha rounds to 0 the word is 0 whatever k is; 1 keeps the lanes finite there.
    const __m128 positive = _mm_cmpgt_ps(a, _mm_setzero_ps());
    const __m128 divisor = _mm_or_ps(_mm_and_ps(positive, a), _mm_andnot_ps(positive, one));
    __m128 k = _mm_div_ps(_mm_set1_ps(255.f), divisor);
    const __m128 alphaLane = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
    k = _mm_or_ps(_mm_andnot_ps(alphaLane, k), _mm_and_ps(alphaLane, one));
    const __m128 x = _mm_mul_ps(sum, k);
    // std::lround of lanes from 0 to below 2^23, where x - trunc(x) is exact; the packs clamp to 0..255.
    const __m128i t = _mm_cvttps_epi32(x);
    const __m128 fraction = _mm_sub_ps(x, _mm_cvtepi32_ps(t));
    const __m128i rounded = _mm_sub_epi32(t, _mm_castps_si128(_mm_cmpge_ps(fraction, _mm_set1_ps(0.5f))));
    const __m128i narrow = _mm_packs_epi32(rounded, rounded);
    const auto word = std::uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(narrow, narrow)));
    return (word >> 24) == 0 ? 0 : word;
}

bool resizeBilinear(const std::uint32_t* src, std::size_t w, std::size_t h, std::uint32_t* dst, std::size_t w2,
                    std::size_t h2)
{
    const std::array<Quad, 256>& factors = alphaFactors();
    struct Across {
        std::size_t i0, i1;
        __m128 w0, w1;
    };
    std::vector<Across> xs(w2);
    for (std::size_t x = 0; x < w2; ++x) {
        const std::array<Tap, 2> t = bilinearTaps(x, double(w) / double(w2), w);
        xs[x] = {t[0].index, t[1].index, _mm_set1_ps(t[0].weight), _mm_set1_ps(t[1].weight)};
    }
    std::vector<Quad> weighted(w);
    ResampledRows<Quad> rows(w2);
    const auto across = [&](std::size_t index, Quad* out) {
        // Plain pointers: a register store may alias anything, which would reload every
        // container's data pointer on each pixel.
        const std::uint32_t* in = src + index * w;
        Quad* const weights = weighted.data();
        for (std::size_t x = 0; x < w; ++x)
            weights[x].v = premultipliedOf(in[x], factors);
        const Across* const taps = xs.data();
        for (std::size_t x = 0; x < w2; ++x)
            out[x].v = _mm_add_ps(_mm_mul_ps(weights[taps[x].i0].v, taps[x].w0),
                                  _mm_mul_ps(weights[taps[x].i1].v, taps[x].w1));
    };
    for (std::size_t y = 0; y < h2; ++y) {
        const std::array<Tap, 2> ty = bilinearTaps(y, double(h) / double(h2), h);
        const std::vector<Quad>& upperRow = rows.row(ty[0].index, nullptr, across);
        const Quad* upper = upperRow.data();
        const Quad* lower = rows.row(ty[1].index, &upperRow, across).data();
        const __m128 w0 = _mm_set1_ps(ty[0].weight), w1 = _mm_set1_ps(ty[1].weight);
        std::uint32_t* out = dst + y * w2;
        for (std::size_t x = 0; x < w2; ++x)
            out[x] = wordOf(_mm_add_ps(_mm_mul_ps(upper[x].v, w0), _mm_mul_ps(lower[x].v, w1)));
    }
    return true;
}
#else
bool resizeBilinear(const std::uint32_t*, std::size_t, std::size_t, std::uint32_t*, std::size_t, std::size_t)
{
    return false;
}
#endif

#if defined(__x86_64__)
// The same road eight destination pixels at a time. Without FMA in the target (and with
// contraction off for this file) every product and sum is rounded on its own, as above.
#define QOR_AVX2 __attribute__((target("avx2")))

/// The two neighbouring premultiplied source pixels of a destination pixel, {i0, i0 + 1}, are
/// read as one 8-float load; a pixel clamped at the right edge has weight 0 on i0 + 1, so the
/// padding pixel past the row's end (0) adds the 0 that the clamped tap would.
struct WideTap {
    std::size_t i0 = 0;
    alignas(32) float weights[8] = {}; // w0 four times, then w1 four times
};

/// Eight source words, premultiplied, into out[0..7] as {b, g, r, a} floats each; true when
/// all eight are transparent (out all 0).
QOR_AVX2 inline bool premultiplyEight(const std::uint32_t* in, float* out, const Quad* factors)
{
    const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
    const __m256i alphaBits = _mm256_set1_epi32(int(0xFF000000u));
    const __m256i alpha = _mm256_and_si256(words, alphaBits);
    if (_mm256_testz_si256(alpha, alpha)) {
        // Alpha 0 gives k = 0: every channel is 0 whatever its colour.
        for (int i = 0; i < 32; i += 8)
            _mm256_storeu_ps(out + i, _mm256_setzero_ps());
        return true;
    }
    // Alpha 255 gives k = 1, which multiplies nothing away.
    const bool opaque = _mm256_movemask_epi8(_mm256_cmpeq_epi32(alpha, alphaBits)) == -1;
    for (int pair = 0; pair < 4; ++pair) {
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in + 2 * pair));
        const __m256 bytes = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(two));
        if (opaque) {
            _mm256_storeu_ps(out + 8 * pair, bytes);
            continue;
        }
        const __m256 k = _mm256_insertf128_ps(_mm256_castps128_ps256(factors[in[2 * pair] >> 24].v),
                                              factors[in[2 * pair + 1] >> 24].v, 1);
        _mm256_storeu_ps(out + 8 * pair, _mm256_mul_ps(bytes, k));
    }
    return false;
}

/// std::lround of lanes from 0 to below 2^23, where x - trunc(x) is exact.
QOR_AVX2 inline __m256i roundedHalfAway(__m256 x)
{
    const __m256i t = _mm256_cvttps_epi32(x);
    const __m256 fraction = _mm256_sub_ps(x, _mm256_cvtepi32_ps(t));
    return _mm256_sub_epi32(t, _mm256_castps_si256(_mm256_cmp_ps(fraction, _mm256_set1_ps(0.5f), _CMP_GE_OQ)));
}

/// The clamp to 0..255 of lanes that are never negative: sums and their quotients by a
/// positive alpha are not.
QOR_AVX2 inline __m256i clamped255(__m256i v)
{
    return _mm256_min_epi32(v, _mm256_set1_epi32(255));
}

QOR_AVX2 inline __m256i channelOf(__m256 c, __m256 k)
{
    return clamped255(roundedHalfAway(_mm256_mul_ps(c, k)));
}

/// Eight words from the sums of eight pixels, one plane per channel.
QOR_AVX2 inline __m256i wordsOf(__m256 b, __m256 g, __m256 r, __m256 a)
{
    const __m256i alpha = clamped255(roundedHalfAway(a));
    // Lanes whose alpha rounds to 0 are 0 whatever the division gives there.
    const __m256i zero = _mm256_cmpeq_epi32(alpha, _mm256_setzero_si256());
    const __m256 k = _mm256_div_ps(_mm256_set1_ps(255.f), a);
    const __m256i high = _mm256_or_si256(_mm256_slli_epi32(alpha, 24), _mm256_slli_epi32(channelOf(r, k), 16));
    const __m256i word = _mm256_or_si256(high, _mm256_or_si256(_mm256_slli_epi32(channelOf(g, k), 8), channelOf(b, k)));
    return _mm256_andnot_si256(zero, word);
}

/// One source row premultiplied into `weighted` (its padding left as it is), then resampled
/// across into `out`: per block of eight destination pixels the planes b, g, r, a of eight
/// floats each. `clear` holds one flag per block of eight source pixels (and one for the
/// padding, set): all transparent.
QOR_AVX2 void acrossWide(const std::uint32_t* in, std::size_t w, const WideTap* taps, std::size_t blocks,
                         float* weighted, std::uint8_t* clear, float* out)
{
    const Quad* const factors = alphaFactors().data();
    std::size_t x = 0;
    for (; x + 8 <= w; x += 8)
        clear[x / 8] = premultiplyEight(in + x, weighted + 4 * x, factors);
    if (x < w) {
        std::uint32_t tail[8] = {};
        std::copy(in + x, in + w, tail);
        clear[x / 8] = premultiplyEight(tail, weighted + 4 * x, factors);
    }
    for (std::size_t b = 0; b < blocks; ++b) {
        float* plane = out + 32 * b;
        // Taps over transparent pixels only sum to 0 in every channel.
        const std::size_t first = taps[8 * b].i0 / 8, last = (taps[8 * b + 7].i0 + 1) / 8;
        if (std::all_of(clear + first, clear + last + 1, [](std::uint8_t c) { return c != 0; })) {
            for (int i = 0; i < 32; i += 8)
                _mm256_storeu_ps(plane + i, _mm256_setzero_ps());
            continue;
        }
        __m256 pairs[4];
        for (std::size_t j = 0; j < 4; ++j) {
            // Destination pixels j and j + 4 of the block, one in each half.
            const WideTap& t0 = taps[8 * b + j];
            const WideTap& t1 = taps[8 * b + j + 4];
            const __m256 m0 = _mm256_mul_ps(_mm256_loadu_ps(weighted + 4 * t0.i0), _mm256_load_ps(t0.weights));
            const __m256 m1 = _mm256_mul_ps(_mm256_loadu_ps(weighted + 4 * t1.i0), _mm256_load_ps(t1.weights));
            pairs[j] = _mm256_add_ps(_mm256_permute2f128_ps(m0, m1, 0x20), _mm256_permute2f128_ps(m0, m1, 0x31));
        }
        const __m256 lo01 = _mm256_unpacklo_ps(pairs[0], pairs[1]), hi01 = _mm256_unpackhi_ps(pairs[0], pairs[1]);
        const __m256 lo23 = _mm256_unpacklo_ps(pairs[2], pairs[3]), hi23 = _mm256_unpackhi_ps(pairs[2], pairs[3]);
        _mm256_storeu_ps(plane, _mm256_shuffle_ps(lo01, lo23, _MM_SHUFFLE(1, 0, 1, 0)));
        _mm256_storeu_ps(plane + 8, _mm256_shuffle_ps(lo01, lo23, _MM_SHUFFLE(3, 2, 3, 2)));
        _mm256_storeu_ps(plane + 16, _mm256_shuffle_ps(hi01, hi23, _MM_SHUFFLE(1, 0, 1, 0)));
        _mm256_storeu_ps(plane + 24, _mm256_shuffle_ps(hi01, hi23, _MM_SHUFFLE(3, 2, 3, 2)));
    }
}

/// Eight pixels, one register per channel.
struct Planes {
    __m256 b, g, r, a;
};

/// Eight words premultiplied.
QOR_AVX2 inline Planes premultipliedPlanes(__m256i words, bool opaque)
{
    const __m256i low = _mm256_set1_epi32(0xFF);
    Planes p{_mm256_cvtepi32_ps(_mm256_and_si256(words, low)),
             _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(words, 8), low)),
             _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(words, 16), low)),
             _mm256_cvtepi32_ps(_mm256_srli_epi32(words, 24))};
    if (!opaque) {
        const __m256 k = _mm256_div_ps(p.a, _mm256_set1_ps(255.f));
        p.b = _mm256_mul_ps(p.b, k);
        p.g = _mm256_mul_ps(p.g, k);
        p.r = _mm256_mul_ps(p.r, k);
    }
    return p;
}

QOR_AVX2 inline __m256 weighedPair(__m256 p0, __m256 w0, __m256 p1, __m256 w1)
{
    return _mm256_add_ps(_mm256_mul_ps(p0, w0), _mm256_mul_ps(p1, w1));
}

/// acrossWide for a row of exactly twice the destination's width, where destination pixel x
/// reads source pixels 2x and 2x + 1 with the weights w0 and w1: sixteen source pixels split
/// into the even and the odd ones, premultiplied one plane per channel.
QOR_AVX2 void acrossHalf(const std::uint32_t* in, std::size_t w2, float w0, float w1, float* out)
{
    const __m256i alphaBits = _mm256_set1_epi32(int(0xFF000000u));
    const __m256 weight0 = _mm256_set1_ps(w0), weight1 = _mm256_set1_ps(w1);
    for (std::size_t x = 0; x < w2; x += 8, out += 32) {
        __m256i lo, hi;
        if (x + 8 <= w2) {
            lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * x));
            hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + 2 * x + 8));
        } else {
            alignas(32) std::uint32_t tail[16] = {};
            std::copy(in + 2 * x, in + 2 * w2, tail);
            lo = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail));
            hi = _mm256_load_si256(reinterpret_cast<const __m256i*>(tail + 8));
        }
        const __m256i alphaLo = _mm256_and_si256(lo, alphaBits), alphaHi = _mm256_and_si256(hi, alphaBits);
        const __m256i anyAlpha = _mm256_or_si256(alphaLo, alphaHi);
        if (_mm256_testz_si256(anyAlpha, anyAlpha)) {
            // Alpha 0 gives k = 0: every channel of both taps is 0.
            for (int i = 0; i < 32; i += 8)
                _mm256_storeu_ps(out + i, _mm256_setzero_ps());
            continue;
        }
        // Alpha 255 gives k = 1, which multiplies nothing away.
        const bool opaque = _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi32(alphaLo, alphaBits),
                                                                  _mm256_cmpeq_epi32(alphaHi, alphaBits))) == -1;
        const __m256 l = _mm256_castsi256_ps(lo), h = _mm256_castsi256_ps(hi);
        // The shuffles take pixels {0, 2, 8, 10 | 4, 6, 12, 14}; the permutes put them in order.
        const __m256 evenShuffled = _mm256_shuffle_ps(l, h, _MM_SHUFFLE(2, 0, 2, 0));
        const __m256 oddShuffled = _mm256_shuffle_ps(l, h, _MM_SHUFFLE(3, 1, 3, 1));
        const __m256i even = _mm256_permute4x64_epi64(_mm256_castps_si256(evenShuffled), _MM_SHUFFLE(3, 1, 2, 0));
        const __m256i odd = _mm256_permute4x64_epi64(_mm256_castps_si256(oddShuffled), _MM_SHUFFLE(3, 1, 2, 0));
        const Planes e = premultipliedPlanes(even, opaque), o = premultipliedPlanes(odd, opaque);
        _mm256_storeu_ps(out, weighedPair(e.b, weight0, o.b, weight1));
        _mm256_storeu_ps(out + 8, weighedPair(e.g, weight0, o.g, weight1));
        _mm256_storeu_ps(out + 16, weighedPair(e.r, weight0, o.r, weight1));
        _mm256_storeu_ps(out + 24, weighedPair(e.a, weight0, o.a, weight1));
    }
}

QOR_AVX2 inline __m256 sumDown(const float* upper, const float* lower, __m256 w0, __m256 w1)
{
    return _mm256_add_ps(_mm256_mul_ps(_mm256_loadu_ps(upper), w0), _mm256_mul_ps(_mm256_loadu_ps(lower), w1));
}

/// One destination row from the two resampled source rows and their weights.
QOR_AVX2 void downWide(const float* upper, const float* lower, float weight0, float weight1, std::uint32_t* out,
                       std::size_t w2)
{
    const __m256 w0 = _mm256_set1_ps(weight0), w1 = _mm256_set1_ps(weight1);
    for (std::size_t x = 0; x < w2; x += 8, upper += 32, lower += 32) {
        // Both rows' alpha 0 on all eight: every word is 0.
        const __m256 alpha = _mm256_or_ps(_mm256_loadu_ps(upper + 24), _mm256_loadu_ps(lower + 24));
        const __m256i words =
            _mm256_testz_si256(_mm256_castps_si256(alpha), _mm256_castps_si256(alpha))
                ? _mm256_setzero_si256()
                : wordsOf(sumDown(upper, lower, w0, w1), sumDown(upper + 8, lower + 8, w0, w1),
                          sumDown(upper + 16, lower + 16, w0, w1), sumDown(upper + 24, lower + 24, w0, w1));
        if (x + 8 <= w2) {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), words);
        } else {
            alignas(32) std::uint32_t last[8];
            _mm256_store_si256(reinterpret_cast<__m256i*>(last), words);
            std::copy(last, last + (w2 - x), out + x);
        }
    }
}

void resizeBilinearWide(const std::uint32_t* src, std::size_t w, std::size_t h, std::uint32_t* dst, std::size_t w2,
                        std::size_t h2)
{
    const std::size_t blocks = (w2 + 7) / 8;
    std::vector<WideTap> xs(blocks * 8);
    for (std::size_t x = 0; x < w2; ++x) {
        const std::array<Tap, 2> t = bilinearTaps(x, double(w) / double(w2), w);
        xs[x].i0 = t[0].index;
        std::fill_n(xs[x].weights, 4, t[0].weight);
        std::fill_n(xs[x].weights + 4, 4, t[1].weight);
    }
    // Halving across: every destination pixel reads the two source pixels under it, evenly.
    const bool halving = w == 2 * w2 && std::all_of(xs.begin(), xs.begin() + std::ptrdiff_t(w2), [&](const WideTap& t) {
        return t.i0 == 2 * std::size_t(&t - xs.data()) && t.weights[0] == xs[0].weights[0] &&
            t.weights[4] == xs[0].weights[4];
    });
    // The last block's unused taps read the last pixel's taps with weight 0.
    for (std::size_t x = w2; x < blocks * 8; ++x)
        xs[x].i0 = xs[w2 - 1].i0;
    // Premultiplied source row, four floats a pixel: whole blocks of eight, then the padding pixel.
    std::vector<float> weighted(((w + 7) / 8 * 8 + 1) * 4, 0.f);
    std::vector<std::uint8_t> clear((w + 7) / 8 + 1, 1);
    ResampledRows<float> rows(blocks * 32);
    const auto across = [&](std::size_t index, float* out) {
        if (halving)
            acrossHalf(src + index * w, w2, xs[0].weights[0], xs[0].weights[4], out);
        else
            acrossWide(src + index * w, w, xs.data(), blocks, weighted.data(), clear.data(), out);
    };
    for (std::size_t y = 0; y < h2; ++y) {
        const std::array<Tap, 2> ty = bilinearTaps(y, double(h) / double(h2), h);
        const std::vector<float>& upper = rows.row(ty[0].index, nullptr, across);
        const std::vector<float>& lower = rows.row(ty[1].index, &upper, across);
        downWide(upper.data(), lower.data(), ty[0].weight, ty[1].weight, dst + y * w2, w2);
    }
}

bool hasAvx2()
{
    static const bool s_avx2 = __builtin_cpu_supports("avx2");
    return s_avx2;
}
#endif

} // namespace

void resizeSmoothByTaps(const std::uint32_t* src, std::size_t w, std::size_t h, std::uint32_t* dst, std::size_t w2,
                        std::size_t h2)
{
    if (w == 0 || h == 0 || w2 == 0 || h2 == 0)
        return;
    // Interpolating straight colours would pull transparent neighbours' colour (often black)
    // into the edge of a shape; weighting by alpha keeps the edge its own colour.
    const AxisTaps xs = axisTaps(w2, w);
    const AxisTaps ys = axisTaps(h2, h);
    // Row by row, so the working memory is one destination row whatever the picture's size; a
    // source row is resampled again for each destination row that uses it.
    std::vector<Premultiplied> sum(w2);
    for (std::size_t y = 0; y < h2; ++y) {
        std::fill(sum.begin(), sum.end(), Premultiplied{});
        for (const Tap& ty : ys[y]) {
            const std::uint32_t* in = src + ty.index * w;
            for (std::size_t x = 0; x < w2; ++x) {
                Premultiplied across;
                for (const Tap& tx : xs[x])
                    across.add(Premultiplied::of(in[tx.index]), tx.weight);
                sum[x].add(across, ty.weight);
            }
        }
        for (std::size_t x = 0; x < w2; ++x)
            dst[y * w2 + x] = sum[x].word();
    }
}

void resizeSmooth(const std::uint32_t* src, std::size_t w, std::size_t h, std::uint32_t* dst, std::size_t w2,
                  std::size_t h2)
{
    if (w == 0 || h == 0 || w2 == 0 || h2 == 0)
        return;
#if defined(__x86_64__)
    if (isBilinear(w2, w) && isBilinear(h2, h) && hasAvx2()) {
        resizeBilinearWide(src, w, h, dst, w2, h2);
        return;
    }
#endif
    resizeSmoothPortable(src, w, h, dst, w2, h2);
}

void resizeSmoothPortable(const std::uint32_t* src, std::size_t w, std::size_t h, std::uint32_t* dst,
                          std::size_t w2, std::size_t h2)
{
    if (w == 0 || h == 0 || w2 == 0 || h2 == 0)
        return;
    if (!isBilinear(w2, w) || !isBilinear(h2, h) || !resizeBilinear(src, w, h, dst, w2, h2))
        resizeSmoothByTaps(src, w, h, dst, w2, h2);
}

std::unique_ptr<Picture> Picture::cloneAndScale(float scale, Sampling sampling) const
{
    auto clone = std::make_unique<Picture>();
    static_cast<PictureProperties&>(*clone) = *this;
    if (!std::isfinite(scale) || scale <= 0.f)
        return clone;
    // In float, so that 5 x 0.7f is 3.5f and rounds to 4, as callers expect.
    const auto scaled = [scale](int v) -> std::optional<int> {
        const float s = float(v) * scale;
        if (!(std::fabs(s) < 2147483648.f))
            return std::nullopt;
        return int(std::lroundf(s));
    };
    const std::optional<int> w2 = scaled(m_width), h2 = scaled(m_height);
    if (!w2 || !h2 || !fitsCaps(std::uint64_t(*w2), std::uint64_t(*h2)))
        return clone;
    const auto margin = [&scaled](int v) { return scaled(v).value_or(v < 0 ? INT_MIN : INT_MAX); };
    clone->setFixedTop(margin(getFixedTop()));
    clone->setFixedBottom(margin(getFixedBottom()));
    clone->setFixedLeft(margin(getFixedLeft()));
    clone->setFixedRight(margin(getFixedRight()));
    if (*w2 > 0 && *h2 > 0) {
        clone->setSize(*w2, *h2, true);
    } else {
        clone->m_width = *w2;
        clone->m_height = *h2;
        clone->resetClipRect();
    }
    if (!m_data || *w2 == 0 || *h2 == 0)
        return clone;
    if (sampling == eSamplingSmooth)
        resizeSmooth(m_data, std::size_t(m_width), std::size_t(m_height), clone->m_data, std::size_t(*w2),
                     std::size_t(*h2));
    else
        resize_via_gil_nearest(reinterpret_cast<const std::uint8_t*>(m_data), std::size_t(m_width),
                               std::size_t(m_height), reinterpret_cast<std::uint8_t*>(clone->m_data),
                               std::size_t(*w2), std::size_t(*h2));
    return clone;
}

} // namespace Qor::UIA
