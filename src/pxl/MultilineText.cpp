/*
 * Cleans a UTF-8 text, wraps it into lines with the drawer's font and maps line and column
 * positions to byte offsets and pixel points. setText stores the cleaned text and calls
 * updateLineBreaks. That call fills m_lineStarts only while the widget is in a pane; onAlign
 * repeats it when the content width changes, and onStyleSheetChanged repeats it after reading the
 * line spacing again. lineText, toIteratorInText and toPositionInPixel all read m_lineStarts and
 * clamp the requested line through clampedLine, so a stale or too-large line index lands on the
 * last line.
 */
#include "pxl/MultilineText.h"

#include "gp/StringUtil.h"
#include "pxl/StyleProperties.h"
#include "uia/resources/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Qor::PXL::DETAIL {

namespace {
/// The length of the code point that starts with `lead` in valid UTF-8.
std::size_t codePointLength(unsigned char lead)
{
    // Lead bytes below 0x80 are single-byte ASCII.
    if (lead < 0x80)
        return 1;
    // Lead bytes from 0xC0 to 0xDF start two-byte sequences.
    if (lead < 0xE0)
        return 2;
    if (lead < 0xF0)
        return 3;
    return 4;
}

// A wrap may fall right after one of these characters, and the character stays on the line that
// ends there.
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
    // Every byte below 0x20 except the line feed is removed, so tab and carriage return go too;
    // bytes of multi-byte sequences are all 0x80 or above and are kept.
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
    // Widths are summed unscaled and divided only here, so rounding happens once per test: 201 at
    // scale 2 is 100.5, rounded to 101, and does not fit a content width of 100.
    const auto fits = [&](std::int64_t w) { return std::lroundf(float(w) / scale) <= contentWidth; };
    for (std::size_t p = 0; p < text.size();) {
        // The min keeps a sequence cut off at the end of the text from reading past it.
        const std::size_t n = std::min(codePointLength((unsigned char)text[p]), text.size() - p);
        const std::size_t next = p + n;
        // The line feed stays on the line it ends; the next line starts after it, with no
        // candidate and zero width.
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
            // No break character since the line start: the line breaks before this code point, and
            // the new line's width is this code point alone.
            if (candidate == lineStart) {
                starts.push_back(p);
                lineStart = candidate = p;
                width = advance;
            } else {
                // Break after the candidate. With each character 10 wide and content width 40, "ab
                // cd" overflows at 'd' with width 50; the space is the candidate with 30 through
                // it, so the line breaks at byte 3 and the new width is 20.
                const std::size_t after = candidate + codePointLength((unsigned char)text[candidate]);
                starts.push_back(after);
                lineStart = candidate = after;
                width -= widthThroughCandidate;
            }
            // The candidate now equals the line start, so no width lies before it.
            widthThroughCandidate = 0;
        }
        // This test runs after the overflow test, so a break character that overflows ends up as
        // the candidate of the new line.
        if (isBreakChar(text[p])) {
            candidate = p;
            widthThroughCandidate = width;
        }
        p = next;
    }
    // The end sentinel; an empty text gives {0, 0}, one empty line.
    starts.push_back(text.size());
    return starts;
}

void MultilineText::setText(const std::string& text)
{
    // The comparison is with the stored text, which was cleaned.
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
    // The drawer's font is the one the lines are drawn with.
    if (const UIA::Font* font = m_drawer.getFont(*this))
        m_lineStarts = breakLines(m_text, getContentWidth(), *font, getBackingScaleFactor());
    else
        m_lineStarts = {0, m_text.size()};
    // Runs only when the lines were recomputed in a pane.
    setInvalid(0);
}

std::string MultilineText::lineText(std::size_t line) const
{
    const std::size_t i = clampedLine(line);
    // The length is the distance to the next start, so the line feed or break character ending the
    // line is included.
    return m_text.substr(m_lineStarts[i], m_lineStarts[i + 1] - m_lineStarts[i]);
}

int MultilineText::lineHeight(const UIA::Font& font) const
{
    // The height is unscaled, rounded and then spaced: 34 at scale 2 with spacing 3 gives 17 + 3 =
    // 20.
    return int(std::lroundf(float(font.getCharHeight()) / getBackingScaleFactor())) + m_iLineSpacing;
}

MultilineText::TextIterator MultilineText::toIteratorInText(const LineColPosition& position) const
{
    std::size_t p = m_lineStarts[clampedLine(position.line)];
    const auto isContinuation = [this](std::size_t i) { return ((unsigned char)m_text[i] & 0xC0) == 0x80; };
    // Each step moves over one whole code point and may run past the line into the lines below; it
    // stops at the end of the text.
    for (std::int64_t n = position.column; n > 0 && p < m_text.size(); --n)
        p = std::min(p + codePointLength((unsigned char)m_text[p]), m_text.size());
    // Each step back moves one byte and then skips continuation bytes until it reaches a lead
    // byte, or the start of the text.
    for (std::int64_t n = position.column; n < 0 && p > 0; ++n)
        do
            --p;
        while (p > 0 && isContinuation(p));
    // The code point stays -1 when the walk ended at the end of the text.
    TextIterator it{p, -1};
    if (p < m_text.size()) {
        // The text is valid UTF-8: setText cleaned it.
        const std::size_t n = codePointLength((unsigned char)m_text[p]);
        // Indexed by sequence length; each mask keeps the payload bits of the lead byte. For the
        // bytes C3 A9, n is 2, c starts as 0x03 and becomes (0x03 << 6) | 0x29 = 0xE9.
        static constexpr unsigned char s_leadMask[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
        std::uint32_t c = (unsigned char)m_text[p] & s_leadMask[n];
        for (std::size_t i = 1; i < n && p + i < m_text.size(); ++i)
            c = (c << 6) | ((unsigned char)m_text[p + i] & 0x3F);
        it.codePoint = std::int32_t(c);
    }
    return it;
}

GP::Point MultilineText::toPositionInPixel(const LineColPosition& position) const
{
    const std::size_t line = clampedLine(position.line);
    const Margin& m = getMargin();
    const UIA::Font* font = m_drawer.getFont(*this);
    // Without a font nothing can be measured, and the point is the content's top-left corner.
    if (!font)
        return {m.left, m.top};
    const std::size_t start = m_lineStarts[line];
    // The byte offset is clamped to the line, so a column that walks into another line stays at
    // that line's start or end.
    const std::size_t at = std::clamp(toIteratorInText({position.column, line}).position, start, m_lineStarts[line + 1]);
    // Each line is aligned on its own, as it is drawn.
    const int offset = m_drawer.getHorizontalAlignmentOffset(*this, lineText(line).c_str(), getContentWidth());
    const float scale = getBackingScaleFactor();
    // The bytes before the position are measured together, unscaled, then divided by the scale and
    // rounded like the wrap test.
    const int width = int(std::lroundf(float(font->getStringWidth(m_text.data() + start, int(at - start))) / scale));
    // The product is taken in 64 bits and clamped, so a large line index cannot overflow int.
    const std::int64_t y = std::int64_t(m.top) + std::int64_t(lineHeight(*font)) * std::int64_t(line);
    return {m.left + offset + width, int(std::clamp<std::int64_t>(y, INT32_MIN, INT32_MAX))};
}

void MultilineText::onAlign()
{
    const int width = getContentWidth();
    // m_iContentWidth holds the width of the last wrap, so an align that keeps the width does not
    // wrap again.
    if (width != m_iContentWidth) {
        m_iContentWidth = width;
        updateLineBreaks();
    }
}

void MultilineText::readLineSpacing()
{
    m_iLineSpacing = getStyleProperty<int>(properties::lineSpacing, 0);
}

void MultilineText::onStyleSheetChanged()
{
    // The spacing is read before the base class handles the change, and the lines are wrapped
    // after it, so both see the new style.
    readLineSpacing();
    Widget::onStyleSheetChanged();
    updateLineBreaks();
    setInvalid(0);
}

} // namespace Qor::PXL::DETAIL
