/*
 * Paints the round status icons and the USB badge from filled shapes on a ShapeCanvas. Each glyph
 * sits on a fixed grid scaled by a unit u derived from the requested size, so it keeps its
 * proportions at any size. Shapes are filled in order, so later ones cover earlier ones.
 */
#include "IconPainter.h"

#include "Palette.h"
#include "ShapeCanvas.h"

namespace Qor::Skin {

void IconPainter::paintStatus(ShapeCanvas& canvas, Kind kind, float size)
{
    // info takes the accent colour, ok green, and error red.
    const std::uint32_t colour = kind == Kind::info ? Palette::accent : kind == Kind::ok ? Palette::green : Palette::red;
    const float c = size / 2, u = size / 36; // the glyphs are laid out on a 36-pixel grid
    // Example: size 36 gives u = 1, c = 18 and a radius of 17.5, which keeps the disc's edge half
    // a pixel inside the square; the top of the gradient is the colour mixed 12 % toward white.
    canvas.fill(Shape::circle(c, c, c - 0.5f), verticalGradient(0, mix(colour, Palette::white, 0.12f), size, colour));
    const Paint glyph = solid(Palette::white);
    switch (kind) {
    case Kind::info:
        canvas.fill(Shape::circle(c, 10.5f * u, 2.4f * u), glyph);
        canvas.fill(Shape::capsule(c, 16 * u, c, 26 * u, 2.1f * u), glyph);
        break;
    case Kind::ok:
        // The tick's two strokes are united into one shape so they are filled once where they
        // meet.
        canvas.fill(Shape::capsule(10.5f * u, 18.5f * u, 15.5f * u, 23.5f * u, 2.1f * u)
                        .united(Shape::capsule(15.5f * u, 23.5f * u, 25.5f * u, 12.5f * u, 2.1f * u)),
                    glyph);
        break;
    case Kind::error:
        canvas.fill(Shape::capsule(c, 10 * u, c, 20 * u, 2.2f * u), glyph);
        canvas.fill(Shape::circle(c, 26 * u, 2.4f * u), glyph);
        break;
    }
}

void IconPainter::paintUsbBadge(ShapeCanvas& canvas, float cx, float cy, float radius)
{
    // A blurred disc 2 pixels lower, drawn first, shows below the white disc as its shadow.
    canvas.fillSoft(Shape::circle(cx, cy + 2, radius), rgba(0x0B1A2E, 0.16f), 4);
    canvas.fill(Shape::circle(cx, cy, radius), solid(Palette::white));
    canvas.fill(Shape::ring(cx, cy, radius - 0.5f, 1), solid(Palette::line));

    // The USB trident, on a grid of the badge's radius.
    const float u = radius / 24;
    const Paint ink = solid(Palette::slate);
    const float w = 1.5f * u;
    // With radius 24, u = 1: the stem runs from 4 above centre minus 13 down to 10 below centre,
    // and the arrowhead's point is 1 above the stem's top.
    const float top = cy - 13 * u, bottom = cy + 10 * u;
    canvas.fill(Shape::capsule(cx, top + 4 * u, cx, bottom, w), ink);
    canvas.fill(Shape::polygon({{cx, top - 1 * u}, {cx + 4 * u, top + 5 * u}, {cx - 4 * u, top + 5 * u}}), ink);
    canvas.fill(Shape::circle(cx, bottom + 1.5f * u, 3.2f * u), ink);
    // Left branch ends in a ring-less dot, the right one in a square.
    const float lx = cx - 7 * u, ly = cy - 3 * u, rx = cx + 7 * u, ry = cy - 6 * u;
    // Each branch is a vertical stroke joined by a diagonal one back to the stem, united as one
    // shape.
    canvas.fill(Shape::capsule(lx, ly, lx, ly + 5 * u, w).united(Shape::capsule(lx, ly + 5 * u, cx, ly + 11 * u, w)), ink);
    canvas.fill(Shape::circle(lx, ly - 1 * u, 2.4f * u), ink);
    canvas.fill(Shape::capsule(rx, ry, rx, ry + 5 * u, w).united(Shape::capsule(rx, ry + 5 * u, cx, ry + 11 * u, w)), ink);
    canvas.fill(Shape::rect(rx - 2.4f * u, ry - 4.4f * u, 4.8f * u, 4.8f * u), ink);
}

} // namespace Qor::Skin
