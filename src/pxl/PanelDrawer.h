#pragma once

#include "gp/Rect.h"
#include "pxl/Canvas.h"
#include "pxl/DrawingCache.h"
#include "uia/resources/StringCropper.h"

#include <functional>
#include <string>

namespace Qor::UIA {
class Font;
}

namespace Qor::PXL {

class PaintContext;
class Widget;

/// Paints a widget's panel (fill, border, background picture, dye mask) and its cropped,
/// aligned text from the widget's drawing cache.
class PanelDrawer {
public:
    using CropFunction = std::function<std::string(const std::string& text, const UIA::Font& font, int pixels)>;
    using AnimationIndexFunction = std::function<void(int& frame)>;

    void drawPanelItem(const Widget& widget, PaintContext& context) const;
    void drawPanelRect(const Widget& widget, const GP::Rect& r, DrawingCache::eRole role, PaintContext& context) const;
    void drawDyeMask(const Widget& widget, const GP::Rect& r, PaintContext& context) const;
    /// Inside the widget's inner margins.
    void drawTextItem(const Widget& widget, const std::string& text, PaintContext& context,
                      eTextRotation rotation) const;
    void drawTextItemInRect(const Widget& widget, const std::string& text, const GP::Rect& r, PaintContext& context,
                            eTextRotation rotation) const;
    void drawTextItemInRect(const Widget& widget, const std::string& text, const GP::Rect& r, PaintContext& context,
                            eTextAlignment alignment, eTextRotation rotation) const;

    /// The room for text along its direction, less the text displacement; 0 for unknown rotations.
    [[nodiscard]] int getMaxTextLength(const GP::Rect& r, eTextRotation rotation) const;
    /// The text cut to `maxLength` logical units with the current cache's font.
    [[nodiscard]] std::string getCroppedString(float scale, const std::string& text, int maxLength) const;
    /// The cached font (else the default font) at the pane's scale; null without either.
    [[nodiscard]] const UIA::Font* getFont(const Widget& widget) const;
    [[nodiscard]] int getHorizontalAlignmentOffset(const Widget& widget, const char* text, int width) const;

    UIA::StringCropper m_stringCropper;
    CropFunction m_cropFunction;
    AnimationIndexFunction m_animationIndexFunction;
    unsigned long m_colorIndex = 0;

private:
    const DrawingCache& use(const Widget& widget) const;
    [[nodiscard]] const UIA::Font* currentFont(float scale) const;
    [[nodiscard]] eTextAlignment cachedAlignment() const;
    /// The rectangle less the inner margins, unless the picture is to include them.
    [[nodiscard]] GP::Rect pictureRect(const Widget& widget, const GP::Rect& r) const;
    [[nodiscard]] unsigned frameOf(const DrawingCache::List<std::int32_t>& list) const;

    mutable const DrawingCache* m_pCache = nullptr;
};

} // namespace Qor::PXL
