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

#if defined(__SSE2__)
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
    // The two source rows the current destination row reads, resampled across.
    struct Row {
        std::size_t index = SIZE_MAX;
        std::vector<Quad> across;
    };
    std::array<Row, 2> rows;
    for (Row& r : rows)
        r.across.resize(w2);
    const auto acrossOf = [&](std::size_t index, const Row* keep) -> const Row& {
        for (const Row& r : rows)
            if (r.index == index)
                return r;
        Row& r = &rows[0] == keep ? rows[1] : rows[0];
        r.index = index;
        // Plain pointers: a register store may alias anything, which would reload every
        // container's data pointer on each pixel.
        const std::uint32_t* in = src + index * w;
        Quad* const weights = weighted.data();
        for (std::size_t x = 0; x < w; ++x)
            weights[x].v = premultipliedOf(in[x], factors);
        const Across* const taps = xs.data();
        Quad* const out = r.across.data();
        for (std::size_t x = 0; x < w2; ++x)
            out[x].v = _mm_add_ps(_mm_mul_ps(weights[taps[x].i0].v, taps[x].w0),
                                  _mm_mul_ps(weights[taps[x].i1].v, taps[x].w1));
        return r;
    };
    for (std::size_t y = 0; y < h2; ++y) {
        const std::array<Tap, 2> ty = bilinearTaps(y, double(h) / double(h2), h);
        const Row& upperRow = acrossOf(ty[0].index, nullptr);
        const Row& lowerRow = acrossOf(ty[1].index, &upperRow);
        const Quad* upper = upperRow.across.data();
        const Quad* lower = lowerRow.across.data();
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
