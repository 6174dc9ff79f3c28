/*
 * Paints a widget's panel and text from the drawing cache that the style lookup returns for that
 * widget. Each public entry point first calls `use`, which points `m_pCache` at that widget's
 * cache; the private helpers (`currentFont`, `cachedAlignment`, `pictureRect`, `frameOf`) then
 * read `m_pCache` and assume `use` has already run. A panel is painted as a fill and border, then
 * the background picture frame, then an optional dye mask. Text is drawn in the foreground colour
 * with the cached font, cropped in device pixels to fit the rectangle and shifted by the cached
 * text displacement.
 */
#include "pxl/PanelDrawer.h"

#include "pxl/PaintContext.h"
#include "pxl/StyleLookup.h"
#include "pxl/Widget.h"
#include "pxl/WidgetAlignment.h"
#include "uia/resources/Font.h"
#include "uia/resources/Picture.h"

#include <cmath>

namespace Qor::PXL {

namespace {

// Shifts the rectangle by the point without resizing it.
GP::Rect displaced(const GP::Rect& r, const GP::Point& by)
{
    return r.movedBy(by.x, by.y);
}

} // namespace

const DrawingCache& PanelDrawer::use(const Widget& widget) const
{
    // The only place `m_pCache` is set; every helper below reads the cache chosen here, so a call
    // for another widget in between switches what they see.
    m_pCache = &StyleLookup::get().getDrawingCache(widget);
    return *m_pCache;
}

const UIA::Font* PanelDrawer::currentFont(float scale) const
{
    // Falls back to the cache's default font when the cache lists none; null only when both are
    // missing.
    const UIA::Font* font = m_pCache->findOr<const UIA::Font*>(m_pCache->getFonts(), nullptr);
    if (!font)
        font = m_pCache->getDefaultFont();
    // Sets the scale on the font object itself, so any later use of that font measures at this
    // scale.
    if (font)
        font->setBackingScaleFactor(scale);
    return font;
}

eTextAlignment PanelDrawer::cachedAlignment() const
{
    // Combines the horizontal and vertical flags into one value; with neither cached the result is
    // left plus vertically centred.
    return eTextAlignment(m_pCache->findOr<std::int32_t>(m_pCache->getHorizontalAlignments(), eAlignLeft) |
                          m_pCache->findOr<std::int32_t>(m_pCache->getVerticalAlignments(), eAlignCenter));
}

GP::Rect PanelDrawer::pictureRect(const Widget& widget, const GP::Rect& r) const
{
    if (m_pCache->findOr(m_pCache->getPictureIncludesMargin(), false))
        return r;
    const Margin& m = widget.getMargin();
    // Example: r {0,0,100,40} with margins of 2 on every side gives {2,2,98,38}.
    return {r.left + m.left, r.top + m.top, r.right - m.right, r.bottom - m.bottom};
}

unsigned PanelDrawer::frameOf(const DrawingCache::List<std::int32_t>& list) const
{
    int frame = m_pCache->findOr<std::int32_t>(list, 0);
    // The hook can replace the cached frame number before it is turned unsigned.
    if (m_animationIndexFunction)
        m_animationIndexFunction(frame);
    // A negative index from a skin shows the last frame, as every index past the strip does.
    return unsigned(frame);
}

void PanelDrawer::drawPanelItem(const Widget& widget, PaintContext& context) const
{
    const GP::Rect whole{0, 0, widget.getSize().x, widget.getSize().y};
    drawPanelRect(widget, whole, DrawingCache::eBackground, context);
    drawDyeMask(widget, whole, context);
}

void PanelDrawer::drawPanelRect(const Widget& widget, const GP::Rect& r, DrawingCache::eRole role,
                                PaintContext& context) const
{
    const DrawingCache& cache = use(widget);
    const std::uint32_t fill = cache.getColor(role, false, m_colorIndex);
    const std::uint32_t border = cache.getColor(role, true, m_colorIndex);
    // Both colours 0 means nothing is filled or outlined, but a background picture can still be
    // drawn below.
    if (fill != 0 || border != 0)
        context.drawFillRect(r, fill, border);
    // Only the background role carries a picture; other roles stop after the fill.
    if (role != DrawingCache::eBackground)
        return;

    const LazyPicture lazy = cache.findOr(cache.getPictures(), LazyPicture());
    const UIA::Picture* picture = lazy.resolve(context.getBackingScaleFactor());
    if (!picture)
        return;
    const unsigned frame = frameOf(cache.getAnimationIndices());
    // Example: the {2,2,98,38} picture rectangle with a displacement of (1,3) becomes {3,5,99,41}.
    const GP::Rect target = displaced(pictureRect(widget, r), cache.findOr(cache.getPictureDisplacements(), GP::Point{}));
    context.drawPictureImpl(target, picture, frame, eCombineCopySource);
}

void PanelDrawer::drawDyeMask(const Widget& widget, const GP::Rect& r, PaintContext& context) const
{
    const DrawingCache& cache = use(widget);
    const LazyPicture* mask = cache.find(cache.getDyeMasks());
    // With no mask, or one that does not resolve at the context's scale, nothing is dyed.
    if (!mask || !mask->resolve(context.getBackingScaleFactor()))
        return;
    const unsigned frame = frameOf(cache.getDyeMaskAnimationIndices());
    const std::uint32_t colour = cache.getColor(DrawingCache::eDye, false, m_colorIndex);
    const GP::Rect target = displaced(pictureRect(widget, r), cache.findOr(cache.getPictureDisplacements(), GP::Point{}));
    context.dyeUsingStretchedAlphaMask(target, colour, *mask, frame);
}

void PanelDrawer::drawTextItem(const Widget& widget, const std::string& text, PaintContext& context,
                               eTextRotation rotation) const
{
    const Margin& m = widget.getMargin();
    const GP::Rect content{m.left, m.top, widget.getSize().x - m.right, widget.getSize().y - m.bottom};
    drawTextItemInRect(widget, text, content, context, rotation);
}

void PanelDrawer::drawTextItemInRect(const Widget& widget, const std::string& text, const GP::Rect& r,
                                     PaintContext& context, eTextRotation rotation) const
{
    use(widget);
    drawTextItemInRect(widget, text, r, context, cachedAlignment(), rotation);
}

void PanelDrawer::drawTextItemInRect(const Widget& widget, const std::string& text, const GP::Rect& r,
                                     PaintContext& context, eTextAlignment alignment, eTextRotation rotation) const
{
    const DrawingCache& cache = use(widget);
    const std::uint32_t colour = cache.getColor(DrawingCache::eForeground, false, m_colorIndex);
    // A foreground colour of 0 draws no text at all.
    if (colour == 0)
        return;
    const float scale = widget.getBackingScaleFactor();
    const UIA::Font* font = currentFont(scale);
    if (!font)
        return;
    // The crop length is in logical units; `getCroppedString` turns it into pixels at the widget's
    // scale.
    const std::string cropped = getCroppedString(scale, text, getMaxTextLength(r, rotation));
    const GP::Rect target = displaced(r, cache.findOr(cache.getTextDisplacements(), GP::Point{}));
    context.drawText(cropped, target, *font, colour, alignment, rotation);
}

int PanelDrawer::getMaxTextLength(const GP::Rect& r, eTextRotation rotation) const
{
    // Works even before any `use`, taking a zero displacement then. Example: width 100 with
    // displacement x 4 leaves 96.
    const GP::Point d = m_pCache ? m_pCache->findOr(m_pCache->getTextDisplacements(), GP::Point{}) : GP::Point{};
    switch (rotation) {
    case eTextHorizontal:
        return r.width() - d.x;
    case eTextRotated90:
        return r.height() - d.y;
    }
    return 0;
}

std::string PanelDrawer::getCroppedString(float scale, const std::string& text, int maxLength) const
{
    const UIA::Font* font = m_pCache ? currentFont(scale) : nullptr;
    if (!font)
        return text;
    // Example: maxLength 50 at scale 2 gives a 100-pixel budget; the custom crop hook takes
    // precedence over the built-in cropper.
    const int pixels = int(std::lround(float(maxLength) * scale));
    return m_cropFunction ? m_cropFunction(text, *font, pixels) : m_stringCropper.cropString(text, *font, pixels);
}

const UIA::Font* PanelDrawer::getFont(const Widget& widget) const
{
    use(widget);
    return currentFont(widget.getBackingScaleFactor());
}

int PanelDrawer::getHorizontalAlignmentOffset(const Widget& widget, const char* text, int width) const
{
    const UIA::Font* font = getFont(widget);
    if (!font || !text)
        return 0;
    const float scale = widget.getBackingScaleFactor();
    // The width goes to the font in pixels and the offset comes back in logical units: width 80 at
    // scale 1.5 is 120 pixels, and a 30-pixel offset returns 20.
    const int offset = font->getHorizontalAlignmentOffset(
        text, UIA::Font::eAlignment(cachedAlignment()), int(std::lround(float(width) * scale)));
    return int(std::lround(float(offset) / scale));
}

} // namespace Qor::PXL
