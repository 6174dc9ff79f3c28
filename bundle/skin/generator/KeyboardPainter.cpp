/*
 * Draws a top-down picture of one keyboard model on a ShapeCanvas. layout() turns the model into a
 * Layout holding body size, control strip height, key-bed rectangle and a Tones set, centred in
 * the Metrics device-image area. paint() passes that one Layout to the body, controls, wheels and
 * keys painters in that order, so each later layer lies over the earlier ones. The generic model
 * gets pale tones and plain controls; the named models get charcoal tones, text, a display, knobs
 * and pads or buttons. Text goes through a TextPainter held by reference, so it must outlive the
 * painter.
 */
#include "KeyboardPainter.h"

#include "Palette.h"
#include "ShapeCanvas.h"
#include "SkinMetrics.h"
#include "TextPainter.h"

#include <cmath>
#include <numbers>
#include <string>

namespace Qor::Skin {

namespace {

/// The colours of one look: the models in charcoal, the generic keyboard as a pale silhouette.
struct Tones {
    // s_charcoal and s_silhouette are initialised by position, so this field order is the order of
    // their values.
    std::uint32_t bodyTop, bodyBottom, keybed, whiteTop, whiteBottom, blackTop, blackBottom, blackLip, control,
        controlDark, strip;
};

constexpr Tones s_charcoal{rgb(0x3D434C), rgb(0x262A30), rgb(0x111316), rgb(0xFFFFFF), rgb(0xE2E6EB),
                           rgb(0x30343A), rgb(0x0F1114), rgb(0x5A6068), rgb(0x6E7681), rgb(0x1B1E22),
                           Palette::accent};
constexpr Tones s_silhouette{rgb(0xD9DEE5), rgb(0xC6CCD5), rgb(0xA7AFBA), rgb(0xFFFFFF), rgb(0xEEF1F5),
                             rgb(0xA3ABB6), rgb(0x8C95A1), rgb(0xBCC3CC), rgb(0xB2B9C3), rgb(0xA2AAB5),
                             rgb(0xB4BCC7)};

} // namespace

struct KeyboardPainter::Layout {
    int keys = 0;
    float x = 0, y = 0, w = 0, h = 0; ///< the body
    float strip = 0;                  ///< height of the control strip above the keys
    // The key bed, derived from the body in layout().
    float keysX = 0, keysY = 0, keysW = 0, keysH = 0;
    // Charcoal unless layout() picks the generic model.
    const Tones* tones = &s_charcoal;
};

// Only a reference to text is kept.
KeyboardPainter::KeyboardPainter(Model model, TextPainter& text) : m_model(model), m_text(text) {}

KeyboardPainter::Layout KeyboardPainter::layout() const
{
    Layout l;
    switch (m_model) {
    // Each model sets its key count, body size and strip height; generic also swaps in the
    // silhouette tones.
    case Model::vessa25: l.keys = 25, l.w = 216, l.h = 118, l.strip = 52; break;
    case Model::vessa49: l.keys = 49, l.w = 284, l.h = 100, l.strip = 40; break;
    case Model::vessa61: l.keys = 61, l.w = 298, l.h = 98, l.strip = 40; break;
    case Model::generic: l.keys = 37, l.w = 252, l.h = 100, l.strip = 36, l.tones = &s_silhouette; break;
    }
    // Rounding puts the body's edges on whole pixels: an image 84 pixels wider than the body gives
    // x = 42.
    l.x = std::round((Metrics::deviceImageWidth - l.w) / 2);
    // The body sits 4 pixels above the vertical centre.
    l.y = std::round((Metrics::deviceImageHeight - l.h) / 2 - 4);
    // The key bed starts 42 pixels in, leaving room for the wheels, and ends 8 short of the right
    // edge, below the strip and 7 above the bottom: vessa25 gives keysW = 216 − 50 = 166 and keysH
    // = 118 − 52 − 7 = 59.
    l.keysX = l.x + 42;
    l.keysW = l.w - 42 - 8;
    l.keysY = l.y + l.strip;
    l.keysH = l.h - l.strip - 7;
    return l;
}

void KeyboardPainter::paint(ShapeCanvas& canvas) const
{
    const Layout l = layout();
    paintBody(canvas, l);
    paintControls(canvas, l);
    paintWheels(canvas, l);
    paintKeys(canvas, l);
}

void KeyboardPainter::paintBody(ShapeCanvas& canvas, const Layout& l) const
{
    const Tones& t = *l.tones;
    // A soft floor shadow, then a tight contact shadow.
    canvas.fillSoft(Shape::roundRect(l.x + 8, l.y + 10, l.w - 16, l.h, 10), rgba(0x0B1A2E, 0.20f), 8);
    canvas.fillSoft(Shape::roundRect(l.x + 2, l.y + 3, l.w - 4, l.h, 8), rgba(0x0B1A2E, 0.22f), 2.5f);
    const Shape body = Shape::roundRect(l.x, l.y, l.w, l.h, 8);
    canvas.fill(body, verticalGradient(l.y, t.bodyTop, l.y + l.h, t.bodyBottom));
    // Removing the body shifted 1.2 pixels down leaves a thin crescent along its top edge, lit as
    // a highlight.
    canvas.fill(body.subtracted(body.translated(0, 1.2f)), solid(rgba(0xFFFFFF, 0.22f)));
    // The key bed sits in a recess with a thin accent strip along its back.
    canvas.fill(Shape::roundRect(l.keysX - 2, l.keysY - 4, l.keysW + 4, l.keysH + 5, 2.5f), solid(t.keybed));
    canvas.fill(Shape::rect(l.keysX - 1, l.keysY - 3, l.keysW + 2, 1.6f), solid(t.strip));
}

// turn is a fraction of a revolution: 0 points the indicator up and 0.25 right, since x follows
// sin and y subtracts cos. The indicator runs from 20 % to 75 % of the radius.
void KeyboardPainter::paintKnob(ShapeCanvas& canvas, float cx, float cy, float r, float turn)
{
    canvas.fillSoft(Shape::circle(cx, cy + 1.2f, r), rgba(0x000000, 0.45f), 1.2f);
    canvas.fill(Shape::circle(cx, cy, r), verticalGradient(cy - r, rgb(0x6B727C), cy + r, rgb(0x2C3036)));
    canvas.fill(Shape::circle(cx, cy, r - 1.3f), verticalGradient(cy - r, rgb(0x4A5059), cy + r, rgb(0x30343A)));
    const float a = turn * 2 * std::numbers::pi_v<float>;
    canvas.fill(Shape::capsule(cx + std::sin(a) * r * 0.2f, cy - std::cos(a) * r * 0.2f, cx + std::sin(a) * r * 0.75f,
                               cy - std::cos(a) * r * 0.75f, 0.6f),
                solid(rgb(0xE9EDF2)));
}

void KeyboardPainter::paintControls(ShapeCanvas& canvas, const Layout& l) const
{
    const Tones& t = *l.tones;
    const float top = l.y + 8;
    // The generic model gets only a plain block and four dots, and returns before any text or
    // knobs.
    if (m_model == Model::generic) {
        canvas.fill(Shape::roundRect(l.x + 12, top + 4, 40, 14, 2.5f), solid(t.control));
        for (int i = 0; i < 4; ++i)
            canvas.fill(Shape::circle(l.x + 70 + float(i) * 16, top + 11, 5), solid(t.control));
        return;
    }

    // Any model that is neither vessa25 nor vessa49 is labelled 61; generic has returned already.
    const std::string model = m_model == Model::vessa25 ? "25" : m_model == Model::vessa49 ? "49" : "61";
    m_text.draw(canvas, "DejaVuSans-Bold.ttf", 8, l.x + 11, top - 1, "VESSA", rgb(0xE9EDF2));
    // The number starts at the mark's measured width plus 3 pixels (14 − 11), so it follows the
    // mark at any font metrics.
    const float markWidth = m_text.width("DejaVuSans-Bold.ttf", 8, "VESSA");
    m_text.draw(canvas, "DejaVuSans.ttf", 8, l.x + 14 + markWidth, top - 1, model, rgb(0x9AA3AE));

    // A small display with two lines of readout.
    const float dx = l.x + 11, dy = top + 12, dw = 44, dh = 14;
    canvas.fill(Shape::roundRect(dx - 1, dy - 1, dw + 2, dh + 2, 2.5f), solid(t.controlDark));
    canvas.fill(Shape::roundRect(dx, dy, dw, dh, 2), verticalGradient(dy, rgb(0x12324A), dy + dh, rgb(0x0B2234)));
    canvas.fill(Shape::roundRect(dx + 4, dy + 3.5f, 22, 2, 1), solid(rgb(0x7FD8F0)));
    canvas.fill(Shape::roundRect(dx + 4, dy + 8, 32, 2, 1), solid(rgba(0x7FD8F0, 0.55f)));

    // vessa25 has a 2×2 knob grid and pads instead of the row of eight knobs, and returns before
    // that row.
    if (m_model == Model::vessa25) {
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 2; ++col)
                paintKnob(canvas, l.x + 70 + float(col) * 17, top + 9 + float(row) * 17, 5.5f,
                          0.1f * float(row * 2 + col) - 0.15f);
        // Eight pads in two rows; one is lit.
        const float padW = 17, padH = 14, gap = 4;
        // The pads end 10 pixels from the body's right edge: four pads and three gaps take 4 × 17
        // + 3 × 4 = 80 pixels.
        const float px = l.x + l.w - 10 - 4 * padW - 3 * gap, py = top + 1;
        for (int row = 0; row < 2; ++row) {
            for (int col = 0; col < 4; ++col) {
                const float x = px + float(col) * (padW + gap), y = py + float(row) * (padH + gap);
                canvas.fill(Shape::roundRect(x, y + 0.8f, padW, padH, 2.5f), solid(rgba(0x000000, 0.5f)));
                const bool lit = row == 0 && col == 1;
                canvas.fill(Shape::roundRect(x, y, padW, padH, 2.5f),
                            lit ? verticalGradient(y, Palette::accentLight, y + padH, Palette::accent)
                                : verticalGradient(y, rgb(0x4A5058), y + padH, rgb(0x33373E)));
            }
        }
        return;
    }

    const int knobs = 8;
    const float kx = l.x + 72, spacing = m_model == Model::vessa61 ? 17.5f : 16.5f, ky = top + 13;
    for (int i = 0; i < knobs; ++i)
        paintKnob(canvas, kx + float(i) * spacing, ky, 5.5f, -0.35f + 0.09f * float((i * 5) % 8));
    // Transport buttons at the right end.
    const int buttons = m_model == Model::vessa61 ? 4 : 3;
    // Each button takes bw + 4, and the trailing + 4 drops the gap after the last: three buttons
    // start at x + w − 53, and the last ends at x + w − 12.
    const float bw = 11, bh = 7, bx = l.x + l.w - 12 - float(buttons) * (bw + 4) + 4;
    for (int i = 0; i < buttons; ++i) {
        const float x = bx + float(i) * (bw + 4);
        canvas.fill(Shape::roundRect(x, ky - bh / 2 + 0.8f, bw, bh, 1.8f), solid(rgba(0x000000, 0.5f)));
        canvas.fill(Shape::roundRect(x, ky - bh / 2, bw, bh, 1.8f),
                    verticalGradient(ky - bh / 2, rgb(0x555B64), ky + bh / 2, rgb(0x3A3E45)));
    }
    // A small dot sits just above the first button.
    canvas.fill(Shape::circle(bx + bw / 2, ky - bh / 2 - 4, 1.1f), solid(rgb(0xE25555)));
}

void KeyboardPainter::paintWheels(ShapeCanvas& canvas, const Layout& l) const
{
    const Tones& t = *l.tones;
    // Each wheel slot is 8 pixels shorter than the key bed, centred on it and raised 1 pixel.
    const float h = l.keysH - 8, y = l.keysY + (l.keysH - h) / 2 - 1;
    for (int i = 0; i < 2; ++i) {
        const float x = l.x + 11 + float(i) * 13;
        canvas.fill(Shape::roundRect(x, y, 10, h, 3), solid(t.keybed));
        const Shape wheel = Shape::roundRect(x + 2, y + 2, 6, h - 4, 2.5f);
        canvas.fill(wheel, [&](float px, float) {
            // u runs from 0 to 1 across the 6-pixel wheel, so shade is 1 in the middle and 0.3 at
            // either edge.
            const float u = (px - (x + 2)) / 6; // across the wheel: a cylinder lit from its middle
            const float shade = 1.0f - std::abs(u - 0.5f) * 1.4f;
            return mix(t.controlDark, t.control, shade);
        });
        // Ridges every 3.2 pixels, clipped to the wheel's rounded outline.
        for (float ry = y + 5; ry < y + h - 4; ry += 3.2f)
            canvas.fill(Shape::rect(x + 2, ry, 6, 0.7f).intersected(wheel), solid(rgba(0x000000, 0.22f)));
    }
}

void KeyboardPainter::paintKeys(ShapeCanvas& canvas, const Layout& l) const
{
    const Tones& t = *l.tones;
    // Whole octaves plus one top key: 25, 37, 49 and 61 keys give 2, 3, 4 and 5 octaves and 15,
    // 22, 29 and 36 white keys.
    const int octaves = (l.keys - 1) / 12;
    const int whites = octaves * 7 + 1;
    const float kw = l.keysW / float(whites);
    for (int i = 0; i < whites; ++i) {
        const float x = l.keysX + float(i) * kw;
        // Each white key is inset 0.45 pixels per side, leaving 0.9-pixel gaps, and starts 1 pixel
        // above the bed.
        canvas.fill(Shape::roundRect(x + 0.45f, l.keysY - 1, kw - 0.9f, l.keysH + 1, 1.4f),
                    verticalGradient(l.keysY, t.whiteTop, l.keysY + l.keysH, t.whiteBottom));
    }
    const float bw = kw * 0.58f, bh = l.keysH * 0.6f;
    // Black key i sits on the boundary between white keys i and i + 1; p counts white keys from
    // the first, so the first white key plays the part of C.
    for (int i = 0; i + 1 < whites; ++i) {
        const int p = i % 7;
        if (p == 2 || p == 6)
            continue; // no black key between E-F and B-C
        const float x = l.keysX + float(i + 1) * kw - bw / 2;
        const Shape key = Shape::roundRect(x, l.keysY - 1, bw, bh + 1, 1.2f);
        // The shadow is shifted 0.6 right and 1 down and drawn before the key.
        canvas.fillSoft(key.translated(0.6f, 1.0f), rgba(0x000000, 0.25f), 0.9f);
        canvas.fill(key, verticalGradient(l.keysY, t.blackTop, l.keysY + bh, t.blackBottom));
        // The lip is the key's bottom 2.4 pixels, clipped to its rounded corners.
        canvas.fill(key.intersected(Shape::rect(x, l.keysY + bh - 2.4f, bw, 2.4f)), solid(t.blackLip));
    }
}

} // namespace Qor::Skin
