#pragma once

#include <functional>
#include <vector>

namespace Qor::Skin {

/// A filled region given by its signed distance in logical pixels (negative inside) and a box
/// that holds it, so painting visits only the pixels that can be touched.
struct Shape {
    struct Box {
        float left = 0, top = 0, right = 0, bottom = 0;
    };
    struct Point {
        float x = 0, y = 0;
    };

    std::function<float(float x, float y)> distance;
    Box bounds;

    static Shape rect(float x, float y, float w, float h);
    static Shape roundRect(float x, float y, float w, float h, float radius);
    static Shape circle(float cx, float cy, float radius);
    /// A circular band of the given width around radius.
    static Shape ring(float cx, float cy, float radius, float width);
    /// A stroke from a to b with round caps.
    static Shape capsule(float x0, float y0, float x1, float y1, float radius);
    /// Any simple polygon, corners in order.
    static Shape polygon(std::vector<Point> corners);

    [[nodiscard]] Shape intersected(const Shape& other) const;
    [[nodiscard]] Shape subtracted(const Shape& other) const;
    [[nodiscard]] Shape united(const Shape& other) const;
    [[nodiscard]] Shape translated(float dx, float dy) const;
};

} // namespace Qor::Skin
