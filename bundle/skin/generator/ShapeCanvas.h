#pragma once

#include "Paint.h"
#include "Shape.h"

namespace Qor::UIA {
class Picture;
}

namespace Qor::Skin {

/// Paints anti-aliased shapes onto a picture. Shapes are laid out in logical pixels; the canvas
/// multiplies by its scale, so one drawing gives both the plain and the "@2x" picture.
class ShapeCanvas {
public:
    /// Does not own the picture, which must outlive the canvas.
    ShapeCanvas(UIA::Picture& picture, float scale);

    /// Blends the shape over what is there (straight alpha, source over).
    void fill(const Shape& shape, const Paint& paint, float opacity = 1.0f);
    /// The shape with an edge softened over `blur` logical pixels each way: shadows and glows.
    void fillSoft(const Shape& shape, std::uint32_t colour, float blur);

    [[nodiscard]] float scale() const noexcept { return m_scale; }
    [[nodiscard]] UIA::Picture& picture() noexcept { return m_picture; }

private:
    template <class Coverage>
    void paintCovered(const Shape::Box& box, const Paint& paint, float opacity, Coverage coverage);
    void blend(int x, int y, std::uint32_t colour, float coverage);

    UIA::Picture& m_picture;
    float m_scale = 1.0f;
};

} // namespace Qor::Skin
