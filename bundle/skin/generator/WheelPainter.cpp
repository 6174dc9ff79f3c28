/*
 * Draws one frame of the busy wheel at a vertical offset in a strip: each spoke is a capsule
 * pointing out from the centre, dimmer the more steps it trails the current frame.
 */
#include "WheelPainter.h"

#include "Palette.h"
#include "ShapeCanvas.h"
#include "SkinMetrics.h"

#include <cmath>
#include <numbers>

namespace Qor::Skin {

void WheelPainter::paintFrame(ShapeCanvas& canvas, int frame, float size, float top)
{
    const float c = size / 2, u = size / 36;
    for (int spoke = 0; spoke < Metrics::wheelFrames; ++spoke) {
        // Age counts steps behind frame: with frame 0, spoke 11 has age 1 and opacity about 0.93;
        // age 11 falls to 0.2.
        const int age = (frame - spoke + Metrics::wheelFrames) % Metrics::wheelFrames;
        const float opacity = 1.0f - 0.8f * float(age) / float(Metrics::wheelFrames - 1);
        const float a = float(spoke) * 2 * std::numbers::pi_v<float> / float(Metrics::wheelFrames);
        // Angle 0 points up and grows clockwise, since y grows downward.
        const float sx = std::sin(a), sy = -std::cos(a);
        canvas.fill(Shape::capsule(c + sx * 8.5f * u, top + c + sy * 8.5f * u, c + sx * 14.5f * u,
                                   top + c + sy * 14.5f * u, 1.9f * u),
                    solid(Palette::accent), opacity);
    }
}

} // namespace Qor::Skin
