/*
 * Builds shapes as signed-distance closures paired with a bounding box, and combines them. Each
 * constructor captures its parameters by value in a lambda returning the distance to the edge,
 * negative inside; each combinator wraps the distance functions of both operands in a new lambda,
 * so a combined shape holds copies of its parts and evaluates them on every call. Boxes are
 * derived alongside so the canvas can limit painting to them.
 */
#include "Shape.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Qor::Skin {

Shape Shape::rect(float x, float y, float w, float h)
{
    return roundRect(x, y, w, h, 0.0f);
}

Shape Shape::roundRect(float x, float y, float w, float h, float radius)
{
    // The radius is capped at half the smaller side: w 24, h 32 and radius 20 give r 12, a full
    // pill; rect passes 0 for sharp corners.
    const float r = std::min({radius, w / 2, h / 2});
    const float cx = x + w / 2, cy = y + h / 2, hx = w / 2 - r, hy = h / 2 - r;
    return {[=](float px, float py) {
                // qx and qy are how far the point lies beyond the inner box shrunk by r; when both
                // are positive the point is off a corner and the arc's distance applies.
                const float qx = std::abs(px - cx) - hx, qy = std::abs(py - cy) - hy;
                const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
                return outside + std::min(std::max(qx, qy), 0.0f) - r;
            },
            {x, y, x + w, y + h}};
}

Shape Shape::circle(float cx, float cy, float radius)
{
    return {[=](float px, float py) { return std::hypot(px - cx, py - cy) - radius; },
            {cx - radius, cy - radius, cx + radius, cy + radius}};
}

Shape Shape::ring(float cx, float cy, float radius, float width)
{
    const float outer = radius + width / 2;
    // Distance from the centre circle minus half the band, so points within width / 2 of radius
    // are inside.
    return {[=](float px, float py) { return std::abs(std::hypot(px - cx, py - cy) - radius) - width / 2; },
            {cx - outer, cy - outer, cx + outer, cy + outer}};
}

Shape Shape::capsule(float x0, float y0, float x1, float y1, float radius)
{
    return {[=](float px, float py) {
                const float ax = px - x0, ay = py - y0, bx = x1 - x0, by = y1 - y0;
                const float len2 = bx * bx + by * by;
                // t is the nearest point's position along the segment, clamped to its ends; a
                // zero-length segment becomes a circle around (x0, y0).
                const float t = len2 > 0 ? std::clamp((ax * bx + ay * by) / len2, 0.0f, 1.0f) : 0.0f;
                return std::hypot(ax - bx * t, ay - by * t) - radius;
            },
            {std::min(x0, x1) - radius, std::min(y0, y1) - radius, std::max(x0, x1) + radius,
             std::max(y0, y1) + radius}};
}

Shape Shape::polygon(std::vector<Point> corners)
{
    // The box starts from the first corner, so corners must not be empty.
    Box box{corners.front().x, corners.front().y, corners.front().x, corners.front().y};
    for (const Point& c : corners)
        box = {std::min(box.left, c.x), std::min(box.top, c.y), std::max(box.right, c.x), std::max(box.bottom, c.y)};
    return {[corners = std::move(corners)](float px, float py) {
                // Distance to the nearest edge, signed by the crossing count.
                float best = INFINITY;
                bool inside = false;
                for (std::size_t i = 0, j = corners.size() - 1; i < corners.size(); j = i++) {
                    const Point a = corners[j], b = corners[i];
                    const float ex = b.x - a.x, ey = b.y - a.y, wx = px - a.x, wy = py - a.y;
                    const float t = std::clamp((wx * ex + wy * ey) / (ex * ex + ey * ey), 0.0f, 1.0f);
                    best = std::min(best, std::hypot(wx - ex * t, wy - ey * t));
                    // Even-odd rule on a ray to the right; the first test holds only when a.y and
                    // b.y differ, so ey is never zero in the division.
                    if ((a.y > py) != (b.y > py) && px < a.x + (py - a.y) * ex / ey)
                        inside = !inside;
                }
                return inside ? -best : best;
            },
            box};
}

Shape Shape::intersected(const Shape& other) const
{
    // Inside both means both distances negative, hence max; the box is the overlap and may come
    // out inverted, in which case the canvas visits no pixels.
    return {[a = distance, b = other.distance](float x, float y) { return std::max(a(x, y), b(x, y)); },
            {std::max(bounds.left, other.bounds.left), std::max(bounds.top, other.bounds.top),
             std::min(bounds.right, other.bounds.right), std::min(bounds.bottom, other.bounds.bottom)}};
}

Shape Shape::subtracted(const Shape& other) const
{
    // Negating the other distance turns its inside into outside; cutting can only shrink the
    // shape, so this shape's box is kept.
    return {[a = distance, b = other.distance](float x, float y) { return std::max(a(x, y), -b(x, y)); }, bounds};
}

Shape Shape::united(const Shape& other) const
{
    return {[a = distance, b = other.distance](float x, float y) { return std::min(a(x, y), b(x, y)); },
            {std::min(bounds.left, other.bounds.left), std::min(bounds.top, other.bounds.top),
             std::max(bounds.right, other.bounds.right), std::max(bounds.bottom, other.bounds.bottom)}};
}

Shape Shape::translated(float dx, float dy) const
{
    // Sampling the original at the point moved back by (dx, dy) shifts the shape forward by (dx,
    // dy).
    return {[a = distance, dx, dy](float x, float y) { return a(x - dx, y - dy); },
            {bounds.left + dx, bounds.top + dy, bounds.right + dx, bounds.bottom + dy}};
}

} // namespace Qor::Skin
