#pragma once

namespace Qor::Skin {

class ShapeCanvas;

/// One frame of the busy wheel: twelve spokes, the brightest at `frame` (clockwise from the top)
/// and the others fading behind it.
class WheelPainter {
public:
    static void paintFrame(ShapeCanvas& canvas, int frame, float size, float top);
};

} // namespace Qor::Skin
