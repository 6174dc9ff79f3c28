#include "pxl/MultilineText.h"

#include "gp/StringUtil.h"
#include "uia/resources/Font.h"

#include <algorithm>
#include <cmath>

namespace Qor::PXL::DETAIL {

namespace {
const qor::symbol& lineSpacingName()
{
    static const qor::symbol s_name(std::string("line-spacing"));
    return s_name;
}

/// The length of the code point at `p` in valid UTF-8.
std::size_t codePointLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

bool isBreakChar(char c)
{
    switch (c) {
    case '\t': case ' ': case '-': case ',': case '.': case '/': case ':': case ';': case '\\':
        return true;
    default:
        return false;
    }
}
} // namespace

std::string MultilineText::cleanText(const std::string& text)
{
    std::string clean = GP::StringUtil::fromUTF_filter(text);
    clean.erase(std::remove_if(clean.begin(), clean.end(),
                               [](char c) { return (unsigned char)c < 0x20 && c != '\n'; }),
                clean.end());
    return clean;
}

MultilineText::LineStarts MultilineText::breakLines(const std::string& text, int contentWidth, const UIA::Font& font,
                                                    float scale)
{
    LineStarts starts{0};
    std::size_t lineStart = 0;
    std::size_t candidate = 0;
    // Unscaled widths from the line start through the current code point, and through the
    // candidate's code point.
    std::int64_t width = 0;
    std::int64_t widthThroughCandidate = 0;
    const auto fits = [&](std::int64_t w) { return std::lroundf(float(w) / scale) <= contentWidth; };
    for (std::size_t p = 0; p < text.size();) {
        const std::size_t n = std::min(codePointLength((unsigned char)text[p]), text.size() - p);
        const std::size_t next = p + n;
        if (text[p] == '\n') {
            starts.push_back(next);
            lineStart = candidate = next;
            width = widthThroughCandidate = 0;
            p = next;
            continue;
        }
        const int advance = font.getStringWidth(text.data() + p, int(n));
        width += advance;
        if (!fits(width)) {
            if (candidate == lineStart) {
                starts.push_back(p);
                lineStart = candidate = p;
                width = advance;
            } else {
                const std::size_t after = candidate + codePointLength((unsigned char)text[candidate]);
                starts.push_back(after);
                lineStart = candidate = after;
                width -= widthThroughCandidate;
            }
            widthThroughCandidate = 0;
        }
        if (isBreakChar(text[p])) {
            candidate = p;
            widthThroughCandidate = width;
        }
        p = next;
    }
    starts.push_back(text.size());
    return starts;
}

void MultilineText::setText(const std::string& text)
{
    if (text == m_text)
        return;
    m_text = cleanText(text);
    // Outside a pane the old line starts could point past the new text.
    m_lineStarts = {0, m_text.size()};
    updateLineBreaks();
}

void MultilineText::updateLineBreaks()
{
    if (!getPane())
        return;
    if (const UIA::Font* font = getFontProperty()) {
        const float scale = getBackingScaleFactor();
        font->setBackingScaleFactor(scale);
        m_lineStarts = breakLines(m_text, getContentWidth(), *font, scale);
    } else {
        m_lineStarts = {0, m_text.size()};
    }
    setInvalid(0);
}

void MultilineText::onAlign()
{
    const int width = getContentWidth();
    if (width != m_iContentWidth) {
        m_iContentWidth = width;
        updateLineBreaks();
    }
}

void MultilineText::readLineSpacing()
{
    m_iLineSpacing = getStyleProperty<int>(lineSpacingName(), 0);
}

void MultilineText::onStyleSheetChanged()
{
    readLineSpacing();
    Widget::onStyleSheetChanged();
    updateLineBreaks();
    setInvalid(0);
}

} // namespace Qor::PXL::DETAIL
