#pragma once

#include "pxl/MultilineText.h"

namespace Qor::PXL {

/// Wrapped text over a styled panel, aligned in both directions; it either ends the last line
/// that fits with ".." or, with auto-resize, grows to hold every line.
class MultilineLabel : public DETAIL::MultilineText {
public:
    MultilineLabel() = default;

    /// Applied by the next line-break update.
    void setAutoResize(bool on) { m_bAutoResize = on; }
    [[nodiscard]] bool isAutoResize() const { return m_bAutoResize; }
    [[nodiscard]] eWidgetAlignment getHorizontalTextAlignment() const { return m_horizontalAlignment; }
    [[nodiscard]] eWidgetAlignment getVerticalTextAlignment() const { return m_verticalAlignment; }

    [[nodiscard]] const qor::symbol& getClass() const override;
    void onPaint(PaintContext& context) override;
    void onStyleSheetChanged() override;
    void updateLineBreaks() override;

private:
    /// How far the lines move down in the content box for the vertical alignment.
    [[nodiscard]] int verticalOffset(int lineH) const;
    /// The line without its line feeds, shortened until ".." fits after it.
    [[nodiscard]] std::string truncatedLine(std::size_t line, const UIA::Font& font) const;

    bool m_bAutoResize = false;
    eWidgetAlignment m_horizontalAlignment = eAlignLeft;
    eWidgetAlignment m_verticalAlignment = eAlignTop;
};

} // namespace Qor::PXL
