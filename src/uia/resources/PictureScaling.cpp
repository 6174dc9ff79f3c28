#include "uia/resources/PictureScaling.h"

#include "uia/resources/Picture.h"

#include <boost/gil.hpp>
#include <boost/gil/extension/numeric/resample.hpp>
#include <boost/gil/extension/numeric/sampler.hpp>

#include <algorithm>
#include <cmath>
#include <limits>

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

void resizeBilinear(const std::uint32_t* src, std::size_t w, std::size_t h, std::uint32_t* dst, std::size_t w2,
                    std::size_t h2)
{
    if (w == 0 || h == 0 || w2 == 0 || h2 == 0)
        return;
    // Pixel centres map onto pixel centres; weights in 1/256 steps, edges clamped.
    struct Tap {
        std::size_t i0, i1;
        std::uint32_t f; // weight of i1, 0..256
    };
    const auto taps = [](std::size_t dn, std::size_t sn) {
        std::vector<Tap> t(dn);
        const double ratio = double(sn) / double(dn);
        for (std::size_t d = 0; d < dn; ++d) {
            const double pos = std::clamp((double(d) + 0.5) * ratio - 0.5, 0.0, double(sn - 1));
            const auto i0 = std::size_t(pos);
            t[d] = {i0, std::min(i0 + 1, sn - 1), std::uint32_t(std::lround((pos - double(i0)) * 256.0))};
        }
        return t;
    };
    const std::vector<Tap> xs = taps(w2, w);
    const std::vector<Tap> ys = taps(h2, h);
    const auto lerp = [](std::uint32_t a, std::uint32_t b, std::uint32_t f) {
        std::uint32_t out = 0;
        for (unsigned shift = 0; shift < 32; shift += 8) {
            const std::uint32_t ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
            out |= ((ca * (256 - f) + cb * f + 128) >> 8) << shift;
        }
        return out;
    };
    for (std::size_t y = 0; y < h2; ++y) {
        const std::uint32_t* r0 = src + ys[y].i0 * w;
        const std::uint32_t* r1 = src + ys[y].i1 * w;
        for (std::size_t x = 0; x < w2; ++x) {
            const Tap& t = xs[x];
            dst[y * w2 + x] = lerp(lerp(r0[t.i0], r0[t.i1], t.f), lerp(r1[t.i0], r1[t.i1], t.f), ys[y].f);
        }
    }
}

std::unique_ptr<Picture> Picture::cloneAndScale(float scale, Sampling sampling) const
{
    auto clone = std::make_unique<Picture>();
    static_cast<PictureProperties&>(*clone) = *this;
    const auto scaled = [scale](int v) -> long {
        const double s = double(v) * double(scale);
        if (!std::isfinite(s) || std::fabs(s) > double(std::numeric_limits<int>::max()))
            return -1;
        return std::lround(s);
    };
    if (!std::isfinite(scale) || scale <= 0.f)
        return clone;
    const long w2 = scaled(m_width), h2 = scaled(m_height);
    if (w2 < 0 || h2 < 0 || !fitsCaps(std::uint64_t(w2), std::uint64_t(h2)))
        return clone;
    clone->setFixedTop(int(scaled(getFixedTop())));
    clone->setFixedBottom(int(scaled(getFixedBottom())));
    clone->setFixedLeft(int(scaled(getFixedLeft())));
    clone->setFixedRight(int(scaled(getFixedRight())));
    if (w2 * h2 > 0) {
        clone->setSize(int(w2), int(h2), true);
    } else {
        clone->m_width = int(w2);
        clone->m_height = int(h2);
        clone->resetClipRect();
    }
    if (!m_data || w2 * h2 == 0)
        return clone;
    if (sampling == eSamplingSmooth)
        resizeBilinear(m_data, std::size_t(m_width), std::size_t(m_height), clone->m_data, std::size_t(w2),
                       std::size_t(h2));
    else
        resize_via_gil_nearest(reinterpret_cast<const std::uint8_t*>(m_data), std::size_t(m_width),
                               std::size_t(m_height), reinterpret_cast<std::uint8_t*>(clone->m_data),
                               std::size_t(w2), std::size_t(h2));
    return clone;
}

} // namespace Qor::UIA
