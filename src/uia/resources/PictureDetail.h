#pragma once

#include "gp/Rect.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

namespace Qor::UIA {
class Picture;
}

namespace Qor::UIA::PICTURE_DETAIL {

/// The rectangle of w x h pixels at (x, y), its far edges summed without signed overflow.
inline GP::Rect rectOf(int x, int y, int w, int h) noexcept
{
    return {x, y, int(std::int64_t(x) + w), int(std::int64_t(y) + h)};
}

__extension__ using Int128 = __int128;

/// The Bresenham line from (x0, y0) towards (x1, y1), end point excluded, as closed forms: pixel k
/// of the line lies k steps along the major axis and n(k) = floor((2 k |minor| + |major|) /
/// (2 |major|)) steps along the minor one. That lets stepping start anywhere on the line.
struct BresenhamLine {
    BresenhamLine(int x0, int y0, int x1, int y1) noexcept
    {
        const std::int64_t dx = std::int64_t(x1) - x0;
        const std::int64_t dy = std::int64_t(y1) - y0;
        const std::int64_t ax = std::llabs(dx);
        const std::int64_t ay = std::llabs(dy);
        xMajor = 2 * ax > 2 * ay;
        major0 = xMajor ? x0 : y0;
        minor0 = xMajor ? y0 : x0;
        majorStep = (xMajor ? dx : dy) >= 0 ? 1 : -1;
        minorStep = (xMajor ? dy : dx) >= 0 ? 1 : -1;
        majorLength = xMajor ? ax : ay;
        minorLength = xMajor ? ay : ax;
    }

    /// Minor steps taken by pixel k.
    [[nodiscard]] std::int64_t minorSteps(std::int64_t k) const noexcept
    {
        return std::int64_t((Int128(2 * minorLength) * k + majorLength) / (2 * majorLength));
    }
    /// The first pixel whose minor steps reach n (n > 0, minor length > 0).
    [[nodiscard]] std::int64_t firstReaching(std::int64_t n) const noexcept
    {
        const Int128 num = Int128(2 * majorLength) * n - majorLength;
        const Int128 den = 2 * minorLength;
        return std::int64_t((num + den - 1) / den);
    }

    /// Calls `plot(x, y)` for pixels first, first + 1, ... up to the end; stops early when
    /// `plot` returns false.
    template <class Plot>
    void step(std::int64_t first, Plot&& plot) const
    {
        if (first < 0 || first >= majorLength)
            return;
        const std::int64_t n = minorSteps(first);
        std::int64_t minor = minor0 + minorStep * n;
        // The error term of the textbook loop before pixel first + 1.
        std::int64_t err = std::int64_t(Int128(2 * minorLength) * (first + 1) - majorLength - Int128(2 * majorLength) * n);
        for (std::int64_t k = first;;) {
            const std::int64_t major = major0 + majorStep * k;
            if (!(xMajor ? plot(int(major), int(minor)) : plot(int(minor), int(major))))
                return;
            if (++k >= majorLength)
                return;
            if (err >= 0) {
                minor += minorStep;
                err -= 2 * majorLength;
            }
            err += 2 * minorLength;
        }
    }

    bool xMajor = false;
    std::int64_t major0 = 0, minor0 = 0;
    int majorStep = 1, minorStep = 1;
    std::int64_t majorLength = 0, minorLength = 0;
};

/// Steps the Bresenham line from (x0, y0) towards (x1, y1), end point excluded, calling
/// `plot(x, y)` for each pixel; stops early when `plot` returns false.
template <class Plot>
void stepBresenham(int x0, int y0, int x1, int y1, Plot&& plot)
{
    BresenhamLine(x0, y0, x1, y1).step(0, std::forward<Plot>(plot));
}

/// Cuts the destination area `dst` (origin-relative in `to`) and its source point (in `from`)
/// alike so that both lie inside their pictures; false when nothing is left.
bool clipToPictures(const Picture& to, GP::Rect& dst, const Picture& from, int& sx, int& sy) noexcept;

/// The pixels of the line that lie inside `bounds`: stepping starts where the line enters them and
/// stops where it leaves, so the cost is that of the visible part however far the ends lie.
void drawLineBresenham(Picture& picture, int x0, int y0, int x1, int y1, std::uint32_t colour,
                       const GP::Rect& bounds) noexcept;

} // namespace Qor::UIA::PICTURE_DETAIL
