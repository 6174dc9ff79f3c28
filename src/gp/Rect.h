#pragma once

#include "gp/Point.h"

#include <algorithm>
#include <cstdint>
#include <iosfwd>

namespace Qor::GP {

/// Integer rectangle; right and bottom are exclusive.
struct Rect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const Rect&) const = default;

    [[nodiscard]] constexpr bool isEmpty() const noexcept { return left >= right || top >= bottom; }
    [[nodiscard]] constexpr std::int32_t width() const noexcept { return right - left; }
    [[nodiscard]] constexpr std::int32_t height() const noexcept { return bottom - top; }

    /// Rectangles that only touch do not intersect.
    [[nodiscard]] constexpr bool intersects(const Rect& o) const noexcept
    {
        return left < o.right && o.left < right && top < o.bottom && o.top < bottom;
    }
    /// Edge comparison only: says nothing useful when either side is empty.
    [[nodiscard]] constexpr bool contains(const Rect& o) const noexcept
    {
        return o.left >= left && o.right <= right && o.top >= top && o.bottom <= bottom;
    }
    [[nodiscard]] constexpr bool contains(const Point& p) const noexcept
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    /// The common part, or all zeros when there is none.
    [[nodiscard]] constexpr Rect intersected(const Rect& o) const noexcept
    {
        const Rect r{std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                     std::min(bottom, o.bottom)};
        return r.isEmpty() ? Rect{} : r;
    }
    /// The bounding box; an empty side is ignored.
    [[nodiscard]] constexpr Rect united(const Rect& o) const noexcept
    {
        if (isEmpty())
            return o.isEmpty() ? Rect{} : o;
        if (o.isEmpty())
            return *this;
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right), std::max(bottom, o.bottom)};
    }
    constexpr void moveBy(std::int32_t dx, std::int32_t dy) noexcept
    {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    [[nodiscard]] constexpr Rect movedBy(std::int32_t dx, std::int32_t dy) const noexcept
    {
        Rect r = *this;
        r.moveBy(dx, dy);
        return r;
    }
};

std::ostream& operator<<(std::ostream& out, const Rect& r);

} // namespace Qor::GP
