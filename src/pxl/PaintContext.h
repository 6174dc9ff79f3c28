#pragma once

#include "gp/Rect.h"
#include "gp/Region.h"
#include "pxl/Canvas.h"

#include <cstdint>
#include <string>

namespace Qor::UIA {
class Font;
class Picture;
} // namespace Qor::UIA

namespace Qor::PXL {

class LazyPicture;

/// What a widget paints with: the canvas (its origin at the widget's absolute position), the
/// region being repainted and the widget's clip, both in pane coordinates. Every operation takes
/// widget coordinates and draws only inside region and clip.
class PaintContext {
public:
    enum ePass : std::int32_t {
        eBackgroundPass = 1,
        eForegroundPass = 2,
    };

    PaintContext(Canvas& canvas, const GP::Region& region, const GP::Rect& clip, float scale, std::int32_t pass)
        : m_canvas(canvas), m_region(region), m_clip(clip), m_fBackingScaleFactor(scale), m_iPass(pass)
    {
    }

    /// An alpha of 0 leaves that part out.
    void drawFillRect(const GP::Rect& r, std::uint32_t fill, std::uint32_t border);
    void drawText(const std::string& text, const GP::Rect& r, const UIA::Font& font, std::uint32_t colour,
                  eTextAlignment alignment, eTextRotation rotation);
    /// A resizable picture fills `r` as a nine-patch; any other is drawn once at its top-left.
    void drawPictureImpl(const GP::Rect& r, const UIA::Picture* picture, unsigned frame, PictureCombineMode mode);
    void dyeUsingStretchedAlphaMask(const GP::Rect& r, std::uint32_t colour, const LazyPicture& mask,
                                    unsigned frame);

    [[nodiscard]] Canvas& getCanvas() const { return m_canvas; }
    [[nodiscard]] const GP::Region& getRegion() const { return m_region; }
    [[nodiscard]] const GP::Rect& getClipRect() const { return m_clip; }
    [[nodiscard]] float getBackingScaleFactor() const { return m_fBackingScaleFactor; }
    [[nodiscard]] std::int32_t getPass() const { return m_iPass; }
    void setPass(std::int32_t pass) { m_iPass = pass; }

private:
    /// Calls `draw` with each piece of region, clip and `r`, in widget coordinates.
    template <class Draw>
    void forEachPiece(const GP::Rect& r, Draw draw) const;
    /// The same, with the canvas clipped to the piece around each call.
    template <class Draw>
    void forEachClippedPiece(const GP::Rect& r, Draw draw) const;

    Canvas& m_canvas;
    const GP::Region& m_region;
    GP::Rect m_clip;
    float m_fBackingScaleFactor = 1.0f;
    std::int32_t m_iPass = eBackgroundPass;
};

} // namespace Qor::PXL
