#pragma once

namespace Qor::Skin {

class ShapeCanvas;

/// The round status icons of the information panel, and the "connect a keyboard" badge.
class IconPainter {
public:
    enum class Kind { info, ok, error };

    /// A disc of `size` with its white glyph, at the canvas's top-left.
    static void paintStatus(ShapeCanvas& canvas, Kind kind, float size);
    /// A white disc holding the USB mark, centred on (cx, cy).
    static void paintUsbBadge(ShapeCanvas& canvas, float cx, float cy, float radius);
};

} // namespace Qor::Skin
