#pragma once

#include <cstdint>

namespace Qor::Skin {

class ShapeCanvas;

/// The panel backgrounds: title bar, information cards, buttons, the about box and the veil.
/// Every one but the veil is a nine-patch whose corners fit the fixed edges the sheet gives.
class PanelPainter {
public:
    enum class ButtonLook { plain, over, down };
    enum class Card { info, ok, error };
    enum class Badge { neutral, success, fail };

    static void paintTitleBar(ShapeCanvas& canvas, float width);
    static void paintCard(ShapeCanvas& canvas, Card card);
    /// The pill behind the installed firmware version.
    static void paintBadge(ShapeCanvas& canvas, Badge badge);
    static void paintButton(ShapeCanvas& canvas, bool primary, ButtonLook look);
    static void paintAboutButton(ShapeCanvas& canvas, ButtonLook look);
    static void paintAboutCard(ShapeCanvas& canvas);
    static void paintAboutHeader(ShapeCanvas& canvas);
    /// The wash over the device picture while no keyboard is connected.
    static void paintDeviceVeil(ShapeCanvas& canvas);

private:
    static void paintMark(ShapeCanvas& canvas, float x, float y, float size);
};

} // namespace Qor::Skin
