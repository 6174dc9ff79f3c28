#include "uia/resources/PictureScaling.h"

#include "uia/resources/Picture.h"

#include <boost/gil.hpp>
#include <boost/gil/extension/numeric/resample.hpp>
#include <boost/gil/extension/numeric/sampler.hpp>

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>
#include <vector>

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

AxisTaps axisTaps(std::size_t dn, std::size_t sn)
{
    AxisTaps taps(dn);
    const double ratio = double(sn) / double(dn);
    for (std::size_t d = 0; d < dn; ++d) {
        if (ratio <= 2.0) {
            // Two taps, pixel centres onto pixel centres, edges clamped.
            const double pos = std::clamp((double(d) + 0.5) * ratio - 0.5, 0.0, double(sn - 1));
            const auto i0 = std::size_t(pos);
            const auto f = float(pos - double(i0));
            taps[d] = {{i0, 1.f - f}, {std::min(i0 + 1, sn - 1), f}};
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

} // namespace

void resizeSmooth(const std::uint32_t* src, std::size_t w, std::size_t h, std::uint32_t* dst, std::size_t w2,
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
