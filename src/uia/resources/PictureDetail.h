#pragma once

#include "gp/Rect.h"

#include <cstdint>
#include <cstdlib>

namespace Qor::UIA {
class Picture;
}

namespace Qor::UIA::PICTURE_DETAIL {

/// The rectangle of w x h pixels at (x, y), its far edges summed without signed overflow.
inline GP::Rect rectOf(int x, int y, int w, int h) noexcept
{
    return {x, y, int(std::int64_t(x) + w), int(std::int64_t(y) + h)};
}

/// Steps the Bresenham line from (x0, y0) towards (x1, y1), end point excluded, calling
/// `plot(x, y)` for each pixel; stops early when `plot` returns false.
template <class Plot>
void stepBresenham(int x0, int y0, int x1, int y1, Plot&& plot)
{
    const std::int64_t dx = std::int64_t(x1) - x0;
    const std::int64_t dy = std::int64_t(y1) - y0;
    const int sx = dx >= 0 ? 1 : -1;
    const int sy = dy >= 0 ? 1 : -1;
    const std::int64_t ax = std::llabs(dx);
    const std::int64_t ay = std::llabs(dy);
    if (2 * ax > 2 * ay) {
        if (!plot(x0, y0))
            return;
        int y = y0;
        std::int64_t err = 2 * ay - ax;
        for (int x = x0 + sx; x != x1; x += sx) {
            if (err >= 0) {
                y += sy;
                err -= 2 * ax;
            }
            err += 2 * ay;
            if (!plot(x, y))
                return;
        }
        return;
    }
    if (dy == 0)
        return;
    if (!plot(x0, y0))
        return;
    int x = x0;
    std::int64_t err = 2 * ax - ay;
    for (int y = y0 + sy; y != y1; y += sy) {
        if (err >= 0) {
            x += sx;
            err -= 2 * ay;
        }
        err += 2 * ax;
        if (!plot(x, y))
            return;
    }
}

/// Cuts the destination area `dst` (origin-relative in `to`) and its source point (in `from`)
/// alike so that both lie inside their pictures; false when nothing is left.
bool clipToPictures(const Picture& to, GP::Rect& dst, const Picture& from, int& sx, int& sy) noexcept;

/// The pixels of the line that lie inside `bounds`, stopping once the line has left them.
void drawLineBresenham(Picture& picture, int x0, int y0, int x1, int y1, std::uint32_t colour,
                       const GP::Rect& bounds) noexcept;

} // namespace Qor::UIA::PICTURE_DETAIL
