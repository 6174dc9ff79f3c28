#pragma once

namespace Qor::UIA {
class Picture;
}

namespace Qor::Skin {

class ShapeCanvas;
class TextPainter;

/// Draws a keyboard of the series seen from above, centred in the device-image slot.
class KeyboardPainter {
public:
    enum class Model { generic, vessa25, vessa49, vessa61 };

    KeyboardPainter(Model model, TextPainter& text);
    void paint(ShapeCanvas& canvas) const;

private:
    struct Layout;
    [[nodiscard]] Layout layout() const;
    void paintBody(ShapeCanvas& canvas, const Layout& l) const;
    void paintControls(ShapeCanvas& canvas, const Layout& l) const;
    void paintWheels(ShapeCanvas& canvas, const Layout& l) const;
    void paintKeys(ShapeCanvas& canvas, const Layout& l) const;
    static void paintKnob(ShapeCanvas& canvas, float cx, float cy, float r, float turn);

    Model m_model;
    TextPainter& m_text;
};

} // namespace Qor::Skin
