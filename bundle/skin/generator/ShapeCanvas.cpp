/*
 * Rasterises shapes into the wrapped picture, scaling logical to device pixels. fill and fillSoft
 * each turn a shape's distance into a coverage value and pass it to paintCovered, which walks the
 * device pixels under the box, samples coverage and paint at each pixel centre in logical
 * coordinates, and hands nonzero results to blend.
 */
#include "ShapeCanvas.h"

#include "uia/resources/Picture.h"

#include <algorithm>
#include <cmath>

namespace Qor::Skin {

ShapeCanvas::ShapeCanvas(UIA::Picture& picture, float scale) : m_picture(picture), m_scale(scale) {}

void ShapeCanvas::fill(const Shape& shape, const Paint& paint, float opacity)
{
    // Example: at scale 2 a pixel centre 0.25 logical pixels outside the edge is half a device
    // pixel out and gets coverage 0; one on the edge gets 0.5.
    paintCovered(shape.bounds, paint, opacity, [&](float x, float y) {
        // Half a device pixel either side of the edge is the anti-aliasing ramp.
        return std::clamp(0.5f - shape.distance(x, y) * m_scale, 0.0f, 1.0f);
    });
}

void ShapeCanvas::fillSoft(const Shape& shape, std::uint32_t colour, float blur)
{
    const Shape::Box b = shape.bounds;
    paintCovered({b.left - blur, b.top - blur, b.right + blur, b.bottom + blur}, solid(colour), 1.0f,
                 [&](float x, float y) {
                     // Smoothstep: coverage is 1 at blur inside the edge, 0 at blur outside and
                     // 0.5 on the edge, which is why the box grows by blur.
                     const float t = std::clamp((shape.distance(x, y) + blur) / (2 * blur), 0.0f, 1.0f);
                     return 1.0f - t * t * (3 - 2 * t);
                 });
}

template <class Coverage>
void ShapeCanvas::paintCovered(const Shape::Box& box, const Paint& paint, float opacity, Coverage coverage)
{
    // The range gets one device pixel of margin each way for the ramp and is clipped to the
    // picture.
    const int x0 = std::max(0, int(std::floor(box.left * m_scale)) - 1);
    const int y0 = std::max(0, int(std::floor(box.top * m_scale)) - 1);
    const int x1 = std::min(m_picture.getWidth(), int(std::ceil(box.right * m_scale)) + 1);
    const int y1 = std::min(m_picture.getHeight(), int(std::ceil(box.bottom * m_scale)) + 1);
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const float lx = (float(x) + 0.5f) / m_scale, ly = (float(y) + 0.5f) / m_scale;
            const float c = coverage(lx, ly) * opacity;
            if (c > 0.0f)
                blend(x, y, paint(lx, ly), c);
        }
    }
}

void ShapeCanvas::blend(int x, int y, std::uint32_t colour, float coverage)
{
    std::uint32_t& dst = m_picture.getData()[std::size_t(y) * std::size_t(m_picture.getWidth()) + std::size_t(x)];
    const float sa = float(colour >> 24) / 255.0f * coverage;
    const float da = float(dst >> 24) / 255.0f;
    // Source over with straight alpha: oa is the combined alpha, and each channel below is the
    // alpha-weighted mix divided by oa; two transparent pixels leave the destination as it is.
    const float oa = sa + da * (1.0f - sa);
    if (oa <= 0.0f)
        return;
    std::uint32_t out = std::uint32_t(std::lround(oa * 255.0f)) << 24;
    for (int shift = 0; shift < 24; shift += 8) {
        const float sc = float((colour >> shift) & 0xFFu), dc = float((dst >> shift) & 0xFFu);
        const float oc = (sc * sa + dc * da * (1.0f - sa)) / oa;
        out |= std::uint32_t(std::lround(std::clamp(oc, 0.0f, 255.0f))) << shift;
    }
    dst = out;
}

} // namespace Qor::Skin
