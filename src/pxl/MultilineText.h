#pragma once

#include "gp/Point.h"
#include "pxl/PanelDrawer.h"
#include "pxl/WidgetTemplate.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Qor::UIA {
class Font;
}

namespace Qor::PXL::DETAIL {

/// The base of widgets that wrap a UTF-8 text into lines that fit their content width.
class MultilineText : public WidgetTemplate<MultilineText> {
public:
    /// Byte offsets of the line starts; line i runs from entry i to entry i + 1, the last entry
    /// is the end of the text. Never empty: an empty text is one empty line.
    using LineStarts = std::vector<std::size_t>;
    struct LineColPosition {
        /// Code points from the line start; negative walks back into the lines above.
        std::int64_t column = 0;
        std::size_t line = 0;
    };
    /// A place in the text and the code point there; -1 at the end of the text.
    struct TextIterator {
        std::size_t position = 0;
        std::int32_t codePoint = -1;
    };

    MultilineText() = default;

    /// Drops invalid UTF-8 and every control byte but the line feed.
    virtual void setText(const std::string& text);
    /// Wraps the text again; only in a pane, where the font is known.
    virtual void updateLineBreaks();

    void onAlign() override;
    void onStyleSheetChanged() override;

    [[nodiscard]] const std::string& getText() const { return m_text; }
    [[nodiscard]] const LineStarts& getLineStarts() const { return m_lineStarts; }
    [[nodiscard]] std::size_t getLineCount() const { return m_lineStarts.size() - 1; }
    [[nodiscard]] std::int32_t getLineSpacing() const { return m_iLineSpacing; }
    [[nodiscard]] int getContentWidth() const { return getSize().x - getMargin().left - getMargin().right; }

    /// Relative to the widget's top-left corner: where the code point at the column of the
    /// line starts. The line is clamped to the last one and the column to the line's bytes.
    [[nodiscard]] GP::Point toPositionInPixel(const LineColPosition& position) const;
    /// Walks the column from the line's start; stops at the start and the end of the text.
    [[nodiscard]] TextIterator toIteratorInText(const LineColPosition& position) const;

    [[nodiscard]] static std::string cleanText(const std::string& text);
    /// Greedy wrapping per code point: a line breaks after its last tab, space or one of
    /// - , . / : ; \ and, without one, before the code point that does not fit. Widths are
    /// summed as it goes, so the text is walked once.
    [[nodiscard]] static LineStarts breakLines(const std::string& text, int contentWidth, const UIA::Font& font,
                                               float scale);

protected:
    void readLineSpacing();
    /// The line's bytes, its trailing break character or line feed included.
    [[nodiscard]] std::string lineText(std::size_t line) const;
    /// The drawer's character height in points plus the line spacing.
    [[nodiscard]] int lineHeight(const UIA::Font& font) const;
    [[nodiscard]] std::size_t clampedLine(std::size_t line) const { return std::min(line, getLineCount() - 1); }

    PanelDrawer m_drawer;
    std::int32_t m_iLineSpacing = 0;
    std::string m_text;
    LineStarts m_lineStarts{0, 0};
    std::int32_t m_iContentWidth = 0;
};

} // namespace Qor::PXL::DETAIL
