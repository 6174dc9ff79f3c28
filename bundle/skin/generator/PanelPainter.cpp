/*
 * Paints the flat panel pieces of the skin: the title bar with the program mark, card, badge and
 * button patches in each look, the about card pieces and the veil over the device image. Sizes
 * come from Metrics, and each piece is drawn from the canvas origin. Most pieces fill a border
 * shape and then cover it with the same shape inset by 1 pixel, which leaves a one-pixel border.
 * The look tables are indexed by enum value, so their rows follow the enum's order.
 */
#include "PanelPainter.h"

#include "IconPainter.h"
#include "Palette.h"
#include "ShapeCanvas.h"
#include "SkinMetrics.h"

namespace Qor::Skin {

using namespace Metrics;

void PanelPainter::paintTitleBar(ShapeCanvas& canvas, float width)
{
    // The bottom pixel row is darkened as a divider, and the 26-pixel mark is centred vertically,
    // 20 pixels in.
    const float h = float(titleHeight);
    canvas.fill(Shape::rect(0, 0, width, h), verticalGradient(0, Palette::navyLight, h, Palette::navy));
    canvas.fill(Shape::rect(0, h - 1, width, 1), solid(rgba(0x000000, 0.35f)));
    paintMark(canvas, 20, (h - 26) / 2, 26);
}

void PanelPainter::paintMark(ShapeCanvas& canvas, float x, float y, float size)
{
    // The program's mark: three keys of a keyboard with an arrow rising through the middle one.
    canvas.fill(Shape::roundRect(x, y, size, size, 6), verticalGradient(y, Palette::accentLight, y + size, Palette::accentDark));
    // Three keys share the square less 4 pixels on each side: size 26 gives kw = 6 and kh = 16.
    // Dark bars 4 pixels wide are centred on the two inner boundaries and reach 55 % of the way
    // down.
    const float kw = (size - 8) / 3, ky = y + 5, kh = size - 10;
    for (int i = 0; i < 3; ++i)
        canvas.fill(Shape::roundRect(x + 4 + float(i) * kw + 0.6f, ky, kw - 1.2f, kh, 1.2f), solid(rgba(0xFFFFFF, 0.95f)));
    for (int i = 1; i < 3; ++i)
        canvas.fill(Shape::roundRect(x + 4 + float(i) * kw - 2, ky, 4, kh * 0.55f, 0.8f), solid(Palette::navy));
}

void PanelPainter::paintCard(ShapeCanvas& canvas, Card card)
{
    struct Look {
        std::uint32_t fill, border, stripe;
    };
    static constexpr Look s_looks[] = {
        {rgb(0xEAF1FC), rgb(0xC8DAF6), Palette::accent},
        {rgb(0xE8F5EC), rgb(0xBFE2CB), Palette::green},
        {rgb(0xFCEDEC), rgb(0xF1C6C3), Palette::red},
    };
    // int(card) picks the row, so rows follow the order of the Card values.
    const Look& look = s_looks[int(card)];
    const float s = float(cardPatch), r = 8;
    const Shape shape = Shape::roundRect(0, 0, s, s, r);
    canvas.fill(shape, solid(look.border));
    canvas.fill(Shape::roundRect(1, 1, s - 2, s - 2, r - 1), solid(look.fill));
    // The stripe is the card's left 4 pixels, clipped to its rounded corners.
    canvas.fill(shape.intersected(Shape::rect(0, 0, 4, s)), solid(look.stripe));
}

void PanelPainter::paintBadge(ShapeCanvas& canvas, Badge badge)
{
    struct Look {
        std::uint32_t fill, border;
    };
    static constexpr Look s_looks[] = {
        {rgb(0xEDF0F4), rgb(0xD3D9E1)},
        {rgb(0xE3F4E9), rgb(0xB5DEC3)},
        {rgb(0xFDF0DF), rgb(0xF0CF9F)},
    };
    const Look& look = s_looks[int(badge)];
    // A radius of h / 2 makes both ends fully round.
    const float w = float(badgePatchWidth), h = float(badgeHeight), r = h / 2;
    canvas.fill(Shape::roundRect(0, 0, w, h, r), solid(look.border));
    canvas.fill(Shape::roundRect(1, 1, w - 2, h - 2, r - 1), solid(look.fill));
}

void PanelPainter::paintButton(ShapeCanvas& canvas, bool primary, ButtonLook look)
{
    // The button is 1 pixel shorter than its slot; the copy shifted 1 down shows in that last row
    // as a shadow, stronger for primary.
    const float w = float(buttonPatchWidth), h = float(buttonHeight) - 1, r = 6;
    const Shape shape = Shape::roundRect(0, 0, w, h, r);
    canvas.fill(shape.translated(0, 1), solid(rgba(0x0B1A2E, primary ? 0.18f : 0.08f)));
    if (primary) {
        const std::uint32_t base = look == ButtonLook::over   ? Palette::accentLight
                                   : look == ButtonLook::down ? Palette::accentDark
                                                              : Palette::accent;
        // This fill, darkened 25 % toward navy, shows only as the bottom row under the face, which
        // is 1 pixel shorter; the face's top is 10 % lighter except when down.
        canvas.fill(shape, solid(mix(base, Palette::navy, 0.25f)));
        canvas.fill(Shape::roundRect(0, 0, w, h - 1, r),
                    verticalGradient(0, mix(base, Palette::white, look == ButtonLook::down ? 0.0f : 0.10f), h, base));
        return;
    }
    const std::uint32_t fill = look == ButtonLook::over   ? rgb(0xF2F5F9)
                               : look == ButtonLook::down ? rgb(0xE3E8EF)
                                                          : Palette::white;
    // The secondary border darkens for over and down.
    canvas.fill(shape, solid(look == ButtonLook::plain ? rgb(0xC4CCD6) : rgb(0xAEB8C4)));
    canvas.fill(Shape::roundRect(1, 1, w - 2, h - 2, r - 1), solid(fill));
}

void PanelPainter::paintAboutButton(ShapeCanvas& canvas, ButtonLook look)
{
    const float w = float(buttonPatchWidth), h = float(aboutButtonHeight), r = 6;
    const Shape shape = Shape::roundRect(0, 0, w, h, r);
    // In the plain look fill is 0, so only the outline, the shape less its 1-pixel inset, is
    // drawn.
    const float fill = look == ButtonLook::over ? 0.14f : look == ButtonLook::down ? 0.24f : 0.0f;
    canvas.fill(shape.subtracted(Shape::roundRect(1, 1, w - 2, h - 2, r - 1)),
                solid(rgba(0xFFFFFF, look == ButtonLook::plain ? 0.38f : 0.55f)));
    if (fill > 0)
        canvas.fill(Shape::roundRect(1, 1, w - 2, h - 2, r - 1), solid(rgba(0xFFFFFF, fill)));
}

void PanelPainter::paintAboutCard(ShapeCanvas& canvas)
{
    const float s = float(aboutCardPatch), r = 10;
    canvas.fill(Shape::roundRect(0, 0, s, s, r), solid(rgb(0xC9D0DA)));
    canvas.fill(Shape::roundRect(1, 1, s - 2, s - 2, r - 1), solid(Palette::white));
}

void PanelPainter::paintAboutHeader(ShapeCanvas& canvas)
{
    // Rounded at the top only, to sit flush inside the about card.
    const float w = float(aboutCardPatch), h = float(aboutHeaderHeight), r = 10;
    // The rounded rect reaches r below the header and is cut at h, so only the top corners are
    // rounded.
    const Shape shape = Shape::roundRect(0, 0, w, h + r, r).intersected(Shape::rect(0, 0, w, h));
    canvas.fill(shape, verticalGradient(0, Palette::navyLight, h, Palette::navy));
    // An accent line fills the header's bottom 2 pixels.
    canvas.fill(Shape::rect(0, h - 2, w, 2), solid(Palette::accent));
}

void PanelPainter::paintDeviceVeil(ShapeCanvas& canvas)
{
    const float w = float(deviceImageWidth), h = float(deviceImageHeight);
    // The window colour at 72 % opacity dims the image, and the badge sits 4 pixels above centre.
    canvas.fill(Shape::rect(0, 0, w, h), solid(rgba(Palette::window, 0.72f)));
    IconPainter::paintUsbBadge(canvas, w / 2, h / 2 - 4, 26);
}

} // namespace Qor::Skin
