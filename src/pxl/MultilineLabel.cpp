#include "pxl/MultilineLabel.h"

#include "pxl/PaintContext.h"
#include "pxl/StyleProperties.h"
#include "uia/resources/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Qor::PXL {

namespace {
/// "top", "bottom", "center"; any other text is top, where the drawing cache centres it.
eWidgetAlignment verticalTextAlignment(const std::string& text)
{
    return text == "bottom" || text == "center" ? getVerticalAlignment(text) : eAlignTop;
}

int clampToInt(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}
} // namespace

const qor::symbol& MultilineLabel::getClass() const
{
    static const qor::symbol s_class(std::string("MultilineLabel"));
    return s_class;
}

void MultilineLabel::onStyleSheetChanged()
{
    m_horizontalAlignment =
        getHorizontalAlignment(getStyleProperty<std::string>(properties::horizontalAlignment, std::string("left")));
    m_verticalAlignment =
        verticalTextAlignment(getStyleProperty<std::string>(properties::verticalAlignment, std::string("top")));
    MultilineText::onStyleSheetChanged();
}

void MultilineLabel::updateLineBreaks()
{
    if (!getPane())
        return;
    MultilineText::updateLineBreaks();
    if (!m_bAutoResize)
        return;
    const UIA::Font* font = m_drawer.getFont(*this);
    const int lineH = font ? lineHeight(*font) : m_iLineSpacing;
    // The inner margins belong to the height, or the last line would sit in the bottom margin.
    const Margin& m = getMargin();
    int height = clampToInt(std::int64_t(getLineCount()) * lineH + m.top + m.bottom);
    if (getMaxSize().y != 0)
        height = std::min(height, getMaxSize().y);
    setSize({getSize().x, height});
}

int MultilineLabel::verticalOffset(int lineH) const
{
    if (m_bAutoResize)
        return 0;
    const Margin& m = getMargin();
    const std::int64_t spare =
        std::int64_t(getSize().y) - m.top - m.bottom - std::int64_t(getLineCount()) * std::int64_t(lineH);
    switch (m_verticalAlignment) {
    case eAlignCenter:
        return clampToInt(spare / 2);
    case eAlignBottom:
        return clampToInt(spare);
    default:
        return 0;
    }
}

std::string MultilineLabel::truncatedLine(std::size_t line, const UIA::Font& font) const
{
    std::string text = lineText(line);
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    const float scale = getBackingScaleFactor();
    const auto fits = [&](const std::string& t) {
        return std::lroundf(float(font.getStringWidth(t.data(), int(t.size()))) / scale) <= getContentWidth();
    };
    // The line filled the width it wrapped to: make room, or the ".." would be cut off.
    while (!text.empty() && !fits(text + "..")) {
        do
            text.pop_back();
        while (!text.empty() && ((unsigned char)text.back() & 0xC0) == 0x80);
        if (!text.empty() && (unsigned char)text.back() >= 0xC0)
            text.pop_back();
    }
    return text + "..";
}

void MultilineLabel::onPaint(PaintContext& context)
{
    m_drawer.drawPanelItem(*this, context);
    const UIA::Font* font = m_drawer.getFont(*this);
    if (!font)
        return;
    const int lineH = lineHeight(*font);
    const Margin& m = getMargin();
    const GP::Rect content{m.left, m.top, getSize().x - m.right, getSize().y - m.bottom};
    if (lineH <= 0 || content.isEmpty())
        return;
    const int offset = verticalOffset(lineH);
    const std::size_t lines = getLineCount();
    // Lines the content box cuts are cut with it, so that no line reaches into the margins.
    const GP::Point origin = getAbsolutePos();
    PaintContext inside(context.getCanvas(), context.getRegion(),
                        context.getClipRect().intersected(content.movedBy(origin.x, origin.y)),
                        context.getBackingScaleFactor(), context.getPass());
    const eTextAlignment alignment = eTextAlignment(m_horizontalAlignment | eAlignTop);
    for (std::size_t i = 0; i < lines; ++i) {
        const std::int64_t top = std::int64_t(m.top) + std::int64_t(lineH) * std::int64_t(i) + offset;
        if (top >= content.bottom)
            break;
        if (top + lineH <= content.top)
            continue;
        const GP::Rect r{content.left, int(top), content.right, int(top) + lineH};
        // The next line would not fit: this one is the last shown, and says there is more.
        if (!m_bAutoResize && i + 1 < lines && top + 2 * std::int64_t(lineH) > content.bottom) {
            m_drawer.drawTextItemInRect(*this, truncatedLine(i, *font), r, inside, alignment, eTextHorizontal);
            break;
        }
        m_drawer.drawTextItemInRect(*this, lineText(i), r, inside, alignment, eTextHorizontal);
    }
}

} // namespace Qor::PXL
