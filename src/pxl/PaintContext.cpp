/*
 * Draws a widget's fills, borders, text and pictures only inside the part of the repaint region
 * that both the widget's clip and the target rectangle cover. forEachPiece moves the rectangle
 * from widget to pane coordinates, intersects it with the clip and hands each piece of the region
 * back in widget coordinates. forEachClippedPiece wraps a whole draw call in a canvas clip for
 * each piece, so operations that cannot be split into pieces, such as text and pictures, are drawn
 * once per piece and cut to it.
 */
#include "pxl/PaintContext.h"

#include "pxl/LazyPicture.h"
#include "uia/resources/Picture.h"

namespace Qor::PXL {

namespace {

bool isVisible(std::uint32_t colour)
{
    // The alpha is the top byte; any colour above 0x00FFFFFF has a nonzero alpha.
    return colour > 0x00FFFFFFu;
}

} // namespace

template <class Draw>
void PaintContext::forEachPiece(const GP::Rect& r, Draw draw) const
{
    const GP::Point origin = m_canvas.getOrigin();
    // The clip is in pane coordinates, so the rectangle is moved by the canvas origin before
    // intersecting.
    const GP::Rect area = r.movedBy(origin.x, origin.y).intersected(m_clip);
    if (area.isEmpty())
        return;
    for (GP::Region::const_intersector it(&m_region, area, origin); !it.atEnd(); ++it)
        draw(it.piece());
}

template <class Draw>
void PaintContext::forEachClippedPiece(const GP::Rect& r, Draw draw) const
{
    forEachPiece(r, [&](const GP::Rect& piece) {
        // The clip is reset after each piece; otherwise the next piece would be drawn under the
        // previous piece's clip.
        m_canvas.setClip(piece);
        draw();
        m_canvas.resetClip();
    });
}

void PaintContext::drawFillRect(const GP::Rect& r, std::uint32_t fill, std::uint32_t border)
{
    forEachPiece(r, [&](const GP::Rect& piece) {
        if (isVisible(fill))
            m_canvas.fillRect(piece, fill);
        if (isVisible(border)) {
            m_canvas.setClip(piece);
            // The whole rectangle is outlined and clipped to the piece, so only the border's own
            // edges show, not an outline of every piece.
            m_canvas.drawRect(r, border);
            m_canvas.resetClip();
        }
    });
}

void PaintContext::drawText(const std::string& text, const GP::Rect& r, const UIA::Font& font, std::uint32_t colour,
                            eTextAlignment alignment, eTextRotation rotation)
{
    // The whole text is laid out in the full rectangle for every piece, and the canvas clip cuts
    // it to that piece.
    forEachClippedPiece(r, [&] { m_canvas.drawText(text, r, font, colour, alignment, rotation); });
}

void PaintContext::drawPictureImpl(const GP::Rect& r, const UIA::Picture* picture, unsigned frame,
                                   PictureCombineMode mode)
{
    if (!picture)
        return;
    forEachClippedPiece(r, [&] {
        if (picture->getResizableFlags() != 0)
            m_canvas.drawPictureStretched(r, *picture, frame, nullptr, mode);
        else
            m_canvas.drawPicture({r.left, r.top}, *picture, frame, nullptr, mode);
    });
}

void PaintContext::dyeUsingStretchedAlphaMask(const GP::Rect& r, std::uint32_t colour, const LazyPicture& mask,
                                              unsigned frame)
{
    // The mask is resolved for the scale being painted at; if it cannot be resolved nothing is
    // drawn.
    const UIA::Picture* resolved = mask.resolve(m_fBackingScaleFactor);
    if (!resolved)
        return;
    forEachClippedPiece(r, [&] { m_canvas.dyeUsingStretchedAlphaMask(r, colour, *resolved, frame, nullptr); });
}

} // namespace Qor::PXL
