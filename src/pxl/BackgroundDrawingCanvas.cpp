/*
 * Draws in logical coordinates onto a buffer picture whose pixels are the logical size times the
 * backing scale. Every method first turns its points and rectangles into buffer pixels: points are
 * rounded and rectangles widened outward. Origin and clip are kept in buffer pixels on the picture
 * itself. At scale 1, lines go to the picture's own routines; at other scales they are stroked
 * through AggLine, one scale wide. Lazy pictures are resolved for the current scale, and vertical
 * text is rendered into a second picture and copied back turned a quarter.
 */
#include "pxl/BackgroundDrawingCanvas.h"

#include "pxl/AggLine.h"
#include "pxl/LazyPicture.h"
#include "pxl/Lib.h"
#include "pxl/WidgetAlignment.h"
#include "uia/resources/Font.h"
#include "uia/resources/PictureCombiner.h"

#include <climits>
#include <cmath>

namespace Qor::PXL {

namespace {

namespace F = UIA::PictureCombinerFunctors;

/// Out-of-range coordinates (a hostile skin's sizes times the scale) saturate instead of wrapping.
std::int32_t toPixel(float v)
{
    // NaN fails the first test and goes to the low limit, and 3e9 becomes INT_MAX / 2. Using half
    // the int range leaves room to add two saturated values, such as an origin and a coordinate,
    // without overflow.
    constexpr float limit = float(INT_MAX / 2);
    if (!(v > -limit))
        return -INT_MAX / 2;
    if (v > limit)
        return INT_MAX / 2;
    return std::int32_t(v);
}

std::int32_t rounded(float v)
{
    // Halves round away from zero: 3 at scale 1.5 is 4.5 and becomes 5.
    return toPixel(std::round(v));
}

/// The text's alignment as seen in the rotation picture, which holds the area turned clockwise.
eTextAlignment turnedAlignment(eTextAlignment a)
{
    // Only the four edge bits are carried over, each moved a quarter turn, so left and bottom
    // become top and left.
    eTextAlignment turned = 0;
    if (a & eAlignLeft)
        turned |= eAlignTop;
    if (a & eAlignRight)
        turned |= eAlignBottom;
    if (a & eAlignBottom)
        turned |= eAlignLeft;
    if (a & eAlignTop)
        turned |= eAlignRight;
    return turned;
}

} // namespace

BackgroundDrawingCanvas::BGDrawBuffer::~BGDrawBuffer() = default;

BackgroundDrawingCanvas::BackgroundDrawingCanvas()
{
    // The compositing mode is read from the library setting once, when the canvas is built.
    m_pBuffer->setUseLegacyAlphaCompositing(Lib::s_bUseLegacyAlphaCompositing);
}

BackgroundDrawingCanvas::~BackgroundDrawingCanvas() = default;

GP::Point BackgroundDrawingCanvas::scaled(const GP::Point& p) const
{
    const float s = m_fBackingScaleFactor;
    return {rounded(float(p.x) * s), rounded(float(p.y) * s)};
}

GP::Rect BackgroundDrawingCanvas::scaled(const GP::Rect& r) const
{
    const float s = m_fBackingScaleFactor;
    // Left and top round down and right and bottom round up, so the result covers every buffer
    // pixel the logical rectangle touches: {1, 1, 2, 2} at 1.5 becomes {1, 1, 3, 3}.
    return {toPixel(std::floor(float(r.left) * s)), toPixel(std::floor(float(r.top) * s)),
            toPixel(std::ceil(float(r.right) * s)), toPixel(std::ceil(float(r.bottom) * s))};
}

GP::Rect BackgroundDrawingCanvas::scaledInBuffer(const GP::Rect& r) const
{
    return scaled(r).intersected(m_pBuffer->getPictureArea());
}

GP::Rect BackgroundDrawingCanvas::writableArea() const
{
    const GP::Rect area = m_pBuffer->getPictureArea();
    // This is the picture area, narrowed to the clip when one is set; single pixels, strokes and
    // vertical text stay inside it.
    return m_pBuffer->isClipActive() ? area.intersected(m_pBuffer->getClipRect()) : area;
}

void BackgroundDrawingCanvas::setAlphaChannel(bool on)
{
    m_pBuffer->setAlphaChannel(on);
}

void BackgroundDrawingCanvas::resetClip()
{
    m_pBuffer->resetClipRect();
}

void BackgroundDrawingCanvas::setClip(const GP::Rect& clip)
{
    m_pBuffer->setClipRect(scaled(clip));
}

void BackgroundDrawingCanvas::resetOrigin()
{
    m_origin = {};
    m_pBuffer->setOrigin(m_baseOrigin);
}

void BackgroundDrawingCanvas::setOrigin(const GP::Point& origin)
{
    m_origin = scaled(origin);
    // m_origin holds the offset in buffer pixels, and the buffer's origin is always the base
    // origin plus that offset.
    m_pBuffer->setOrigin({m_baseOrigin.x + m_origin.x, m_baseOrigin.y + m_origin.y});
}

GP::Point BackgroundDrawingCanvas::getOrigin() const
{
    const float inverse = 1.0f / m_fBackingScaleFactor;
    // This is only an approximate inverse: an origin of 3 at scale 1.5 is stored as 5 and read
    // back as 3.33, which rounds to 3.
    return {rounded(float(m_origin.x) * inverse), rounded(float(m_origin.y) * inverse)};
}

void BackgroundDrawingCanvas::resizeBuffer()
{
    const float s = m_fBackingScaleFactor;
    // When setSize reports true, the origin is applied again. The buffer is cleared to 0 either
    // way, so a change of size or scale loses everything drawn.
    if (m_pBuffer->setSize(rounded(float(m_size.x) * s), rounded(float(m_size.y) * s)))
        m_pBuffer->setOrigin({m_baseOrigin.x + m_origin.x, m_baseOrigin.y + m_origin.y});
    m_pBuffer->clear(0);
}

void BackgroundDrawingCanvas::onSize(const GP::Point& size)
{
    // An unchanged size keeps the buffer and its contents.
    if (size == m_size)
        return;
    m_size = size;
    resizeBuffer();
}

void BackgroundDrawingCanvas::setBackingScaleFactor(float scale)
{
    // A scale that is not a positive number would make every size and coordinate meaningless.
    if (scale == m_fBackingScaleFactor || !(scale > 0.0f) || !std::isfinite(scale))
        return;
    m_fBackingScaleFactor = scale;
    resizeBuffer();
}

void BackgroundDrawingCanvas::clear(std::uint32_t colour)
{
    m_pBuffer->clear(colour);
}

void BackgroundDrawingCanvas::setPixel(const GP::Point& p, std::uint32_t colour)
{
    const GP::Point q = scaled(p);
    // One buffer pixel is set, even at scales above 1, and only inside the picture and the clip.
    if (writableArea().contains(q))
        m_pBuffer->setPixelUC(q.x, q.y, colour);
}

void BackgroundDrawingCanvas::strokeLine(double x1, double y1, double x2, double y2, std::uint32_t colour)
{
    // The width is the scale, so a stroked line is one logical pixel wide; the coordinates are
    // already in buffer pixels.
    AggLine::stroke(*m_pBuffer, x1, y1, x2, y2, m_fBackingScaleFactor, colour, writableArea());
}

void BackgroundDrawingCanvas::drawLine(const GP::Point& from, const GP::Point& to, std::uint32_t colour, bool)
{
    // The last argument is not used. At scale 1, the buffer's own routine draws in unscaled
    // coordinates.
    if (m_fBackingScaleFactor == 1.0f) {
        m_pBuffer->drawLine(from.x, from.y, to.x, to.y, colour);
        return;
    }
    const GP::Point a = scaled(from);
    const GP::Point b = scaled(to);
    strokeLine(a.x, a.y, b.x, b.y, colour);
}

void BackgroundDrawingCanvas::drawLineV(const GP::Point& p, int length, std::uint32_t colour)
{
    if (m_fBackingScaleFactor == 1.0f) {
        m_pBuffer->drawLineV(p.x, p.y, length, colour);
        return;
    }
    const GP::Point a = scaled(p);
    // The length is scaled apart from the start: (2, 2) with length 10 at scale 2 strokes from (4,
    // 4) to (4, 24).
    strokeLine(a.x, a.y, a.x, a.y + double(length) * m_fBackingScaleFactor, colour);
}

void BackgroundDrawingCanvas::drawLineH(const GP::Point& p, int length, std::uint32_t colour)
{
    if (m_fBackingScaleFactor == 1.0f) {
        m_pBuffer->drawLineH(p.x, p.y, length, colour);
        return;
    }
    const GP::Point a = scaled(p);
    strokeLine(a.x, a.y, a.x + double(length) * m_fBackingScaleFactor, a.y, colour);
}

void BackgroundDrawingCanvas::drawLineAA(float x1, float y1, float x2, float y2, std::uint32_t colour)
{
    const float s = m_fBackingScaleFactor;
    if (s == 1.0f) {
        m_pBuffer->drawLineAA(x1, y1, x2, y2, colour);
        return;
    }
    // The scaled ends are truncated toward zero, not rounded: 1.3 at scale 1.5 is 1.95 and becomes
    // 1.
    strokeLine(toPixel(x1 * s), toPixel(y1 * s), toPixel(x2 * s), toPixel(y2 * s), colour);
}

void BackgroundDrawingCanvas::drawRect(const GP::Rect& r, std::uint32_t colour)
{
    // Not cut to the buffer: an edge beyond it is not drawn rather than moved inside. The
    // picture keeps every pixel inside itself.
    const GP::Rect s = scaled(r);
    m_pBuffer->drawRectangle(s.left, s.top, s.width(), s.height(), colour);
}

void BackgroundDrawingCanvas::fillRect(const GP::Rect& r, std::uint32_t colour)
{
    // The rectangle is cut to the buffer before its width and height are taken, so they describe
    // only the part inside the buffer.
    const GP::Rect s = scaledInBuffer(r);
    m_pBuffer->fillArea(s.left, s.top, s.width(), s.height(), colour);
}

void BackgroundDrawingCanvas::setAreaColor(const GP::Rect& r, std::uint32_t colour)
{
    m_pBuffer->setAreaColor(scaledInBuffer(r), colour);
}

void BackgroundDrawingCanvas::invertArea(const GP::Rect& r)
{
    const GP::Rect s = scaledInBuffer(r);
    m_pBuffer->invertArea(s.left, s.top, s.width(), s.height());
}

void BackgroundDrawingCanvas::drawPicture(const GP::Point& p, const LazyPicture& picture, unsigned frame,
                                          const GP::Rect* source, PictureCombineMode mode)
{
    // Resolves the picture for the current scale; when none is available, nothing is drawn.
    if (const UIA::Picture* resolved = picture.resolve(m_fBackingScaleFactor))
        drawPicture(p, *resolved, frame, source, mode);
}

void BackgroundDrawingCanvas::drawPicture(const GP::Point& p, const UIA::Picture& picture, unsigned frame,
                                          const GP::Rect* source, PictureCombineMode mode)
{
    const GP::Point at = scaled(p);
    // The source rectangle is scaled like the position, and a null source stays null.
    const GP::Rect scaledSource = source ? scaled(*source) : GP::Rect{};
    const GP::Rect* s = source ? &scaledSource : nullptr;
    // Only eCombineCopySource copies; every other mode blends with alpha.
    if (mode == eCombineCopySource)
        m_pBuffer->putPicture<F::CopySource>(at.x, at.y, picture, frame, s);
    else
        m_pBuffer->putPicture<F::BlendUsingAlpha>(at.x, at.y, picture, frame, s);
}

void BackgroundDrawingCanvas::drawPictureStretched(const GP::Rect& target, const LazyPicture& picture,
                                                   unsigned frame, const GP::Rect* clip, PictureCombineMode mode)
{
    if (const UIA::Picture* resolved = picture.resolve(m_fBackingScaleFactor))
        drawPictureStretched(target, *resolved, frame, clip, mode);
}

void BackgroundDrawingCanvas::drawPictureStretched(const GP::Rect& target, const UIA::Picture& picture,
                                                   unsigned frame, const GP::Rect* clip, PictureCombineMode mode)
{
    const GP::Rect t = scaled(target);
    const GP::Rect scaledClip = clip ? scaled(*clip) : GP::Rect{};
    const GP::Rect* c = clip ? &scaledClip : nullptr;
    if (mode == eCombineCopySource)
        m_pBuffer->putStretched<F::CopySource>(t, picture, frame, c);
    else
        m_pBuffer->putStretched<F::BlendUsingAlpha>(t, picture, frame, c);
}

void BackgroundDrawingCanvas::dyeUsingStretchedAlphaMask(const GP::Rect& target, std::uint32_t colour,
                                                         const LazyPicture& mask, unsigned frame,
                                                         const GP::Rect* clip)
{
    if (const UIA::Picture* resolved = mask.resolve(m_fBackingScaleFactor))
        dyeUsingStretchedAlphaMask(target, colour, *resolved, frame, clip);
}

void BackgroundDrawingCanvas::dyeUsingStretchedAlphaMask(const GP::Rect& target, std::uint32_t colour,
                                                         const UIA::Picture& mask, unsigned frame,
                                                         const GP::Rect* clip)
{
    // The clip is scaled like the target, so that both are in buffer pixels at every scale.
    const GP::Rect scaledClip = clip ? scaled(*clip) : GP::Rect{};
    const F::DyeUsingAlphaMask dye{colour};
    UIA::PictureCombiner<F::DyeUsingAlphaMask>(*m_pBuffer, dye)
        .combineStretchedApplySourceAnimation(scaled(target), mask, frame, clip ? &scaledClip : nullptr);
}

void BackgroundDrawingCanvas::drawText(const std::string& utf8, const GP::Rect& r, const UIA::Font& font,
                                       std::uint32_t colour, eTextAlignment alignment, eTextRotation rotation)
{
    // The font receives the current scale before it renders into the scaled rectangle.
    font.setBackingScaleFactor(m_fBackingScaleFactor);
    const GP::Rect s = scaled(r);
    // Any rotation other than eTextHorizontal is drawn turned a quarter.
    if (rotation == eTextHorizontal)
        font.renderTextMultiline(*m_pBuffer, s, utf8, colour, UIA::Font::eAlignment(alignment), 0);
    else
        drawText90Degree(s, font, utf8, colour, alignment);
}

void BackgroundDrawingCanvas::drawText90Degree(const GP::Rect& r, const UIA::Font& font, const std::string& utf8,
                                               std::uint32_t colour, eTextAlignment alignment)
{
    const int width = r.width();
    const int height = r.height();
    const GP::Rect visible = r.intersected(writableArea());
    // The rotation picture is height by width, with r's sides swapped. Nothing is drawn when r
    // lies outside the writable area or the size cannot be set.
    if (visible.isEmpty() || !m_rotationPicture.setSize(height, width))
        return;

    // Buffer pixel (x, y) of r sits at (height - 1 - v, u) of the rotation picture, u and v
    // being its offsets in r.
    UIA::Picture& buffer = *m_pBuffer;
    // For r = {10, 20, 14, 22}, a 4 by 2 area, (10, 20) maps to (1, 0) and (13, 21) maps to (0, 3)
    // of the 2 by 4 rotation picture.
    const auto rotated = [&](int x, int y) -> std::uint32_t& {
        return *m_rotationPicture.getPixelsUC(height - 1 - (y - r.top), x - r.left);
    };
    // Only the pixels copied back are read, so that the text blends over the real background.
    m_rotationPicture.clear(0);
    for (int y = visible.top; y < visible.bottom; ++y)
        for (int x = visible.left; x < visible.right; ++x)
            rotated(x, y) = buffer.getPixelUC(x, y);

    // The text is laid out in the rotation picture's own frame, {0, 0, height, width}, with the
    // alignment turned to match.
    font.renderTextMultiline(m_rotationPicture, {0, 0, height, width}, utf8, colour,
                             UIA::Font::eAlignment(turnedAlignment(alignment)), 0);

    // Only visible pixels come back, so the rest of r and everything outside the clip stay
    // untouched.
    for (int y = visible.top; y < visible.bottom; ++y)
        for (int x = visible.left; x < visible.right; ++x)
            *buffer.getPixelsUC(x, y) = rotated(x, y);
}

} // namespace Qor::PXL
