#pragma once

#include "gp/StringUtil.h"
#include "pxl/PanelDrawer.h"
#include "pxl/WidgetTemplate.h"
#include "uia/resources/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace Qor::PXL {

/// A styled panel that shows one UTF-8 text.
template <class T>
class TextPanel : public WidgetTemplate<T> {
public:
    /// Invalid UTF-8 is dropped here, so that measuring and drawing never meet it.
    void setText(const std::string& text)
    {
        std::string clean = GP::StringUtil::fromUTF_filter(text);
        if (clean != m_text) {
            m_text = std::move(clean);
            this->setInvalid(0);
        }
        if (m_bAutoSize && this->getPane())
            resizeToText();
    }
    [[nodiscard]] const std::string& getText() const { return m_text; }

    void onStyleSheetChanged() override
    {
        Widget::onStyleSheetChanged();
        if (m_bAutoSize && this->getPane())
            resizeToText();
    }

    [[nodiscard]] int getWidthForText(const std::string& text) const
    {
        return m_rotation == eTextHorizontal ? measure(text, true) : measure(text, false);
    }
    [[nodiscard]] int getHeightForText(const std::string& text) const
    {
        return m_rotation == eTextHorizontal ? measure(text, false) : measure(text, true);
    }
    [[nodiscard]] eTextRotation getTextRotation() const { return m_rotation; }

protected:
    /// Paints the panel, then the text inside the inner margins.
    void installPanelAndTextPainter()
    {
        this->setPaintHook([](Widget& widget, PaintContext& context) {
            auto& self = static_cast<TextPanel&>(widget);
            self.m_drawer.drawPanelItem(self, context);
            self.m_drawer.drawTextItem(self, self.m_text, context, self.m_rotation);
        });
    }

    PanelDrawer m_drawer;

private:
    /// The text's extent along one axis, in points, plus the inner margins on the axis it is
    /// laid along (width: left and right; height: top and bottom).
    [[nodiscard]] int measure(const std::string& text, bool alongWidth) const
    {
        const UIA::Font* font = this->getFontProperty();
        const float scale = this->getBackingScaleFactor();
        int pixels = 0;
        if (font) {
            font->setBackingScaleFactor(scale);
            if (alongWidth)
                pixels = font->getStringWidthMultiline(text);
            else
                pixels = font->getCharHeight() * int(1 + std::count(text.begin(), text.end(), '\n'));
        }
        const Margin& m = this->getMargin();
        const bool horizontalAxis = alongWidth == (m_rotation == eTextHorizontal);
        return int(std::lroundf(float(pixels) / scale)) + (horizontalAxis ? m.left + m.right : m.top + m.bottom);
    }
    void resizeToText()
    {
        int w = getWidthForText(m_text);
        if (this->getMaxSize().x != 0)
            w = std::min(w, this->getMaxSize().x);
        this->setSize({w, this->getSize().y});
        int h = getHeightForText(m_text);
        if (this->getMaxSize().y != 0)
            h = std::min(h, this->getMaxSize().y);
        this->setSize({this->getSize().x, h});
    }

    std::string m_text;
    bool m_bAutoSize = false;
    eTextRotation m_rotation = eTextHorizontal;
};

} // namespace Qor::PXL
