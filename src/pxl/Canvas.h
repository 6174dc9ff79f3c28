#pragma once

#include "gp/Point.h"
#include "gp/Rect.h"

#include <cstdint>
#include <string>

namespace Qor::UIA {
class Font;
class Picture;
} // namespace Qor::UIA

namespace Qor::PXL {

class LazyPicture;

/// 0 copies by the destination's rules; every other value blends source atop.
enum PictureCombineMode : std::uint32_t {
    eCombineCopySource = 0,
    eCombineBlendUsingAlpha = 1,
};
/// The bits of `eWidgetAlignment`, horizontal and vertical ORed.
using eTextAlignment = std::uint32_t;
/// 0 horizontal; every other value turns the text by 90 degrees, reading upwards.
enum eTextRotation : std::uint32_t {
    eTextHorizontal = 0,
    eTextRotated90 = 1,
};

/// Where widgets draw, in logical coordinates relative to the origin; the canvas maps them to
/// the pixels of its back buffer. Colours are words 0xAARRGGBB with straight alpha.
class Canvas {
public:
    virtual ~Canvas();

    virtual void setAlphaChannel(bool on) = 0;
    virtual void resetClip() = 0;
    virtual void setClip(const GP::Rect& clip) = 0;
    virtual void resetOrigin() = 0;
    virtual void setOrigin(const GP::Point& origin) = 0;
    [[nodiscard]] virtual GP::Point getOrigin() const = 0;
    /// The logical size; a change reallocates and clears the buffer.
    virtual void onSize(const GP::Point& size) = 0;
    virtual void clear(std::uint32_t colour) = 0;
    virtual void setPixel(const GP::Point& p, std::uint32_t colour) = 0;
    virtual void drawLine(const GP::Point& from, const GP::Point& to, std::uint32_t colour, bool unused) = 0;
    virtual void drawLineV(const GP::Point& p, int length, std::uint32_t colour) = 0;
    virtual void drawLineH(const GP::Point& p, int length, std::uint32_t colour) = 0;
    virtual void drawLineAA(float x1, float y1, float x2, float y2, std::uint32_t colour) = 0;
    virtual void drawRect(const GP::Rect& r, std::uint32_t colour) = 0;
    virtual void fillRect(const GP::Rect& r, std::uint32_t colour) = 0;
    /// Replaces the pixels, without blending.
    virtual void setAreaColor(const GP::Rect& r, std::uint32_t colour) = 0;
    virtual void invertArea(const GP::Rect& r) = 0;
    /// `source`, when given, is in logical units of the picture.
    virtual void drawPicture(const GP::Point& p, const LazyPicture& picture, unsigned frame, const GP::Rect* source,
                             PictureCombineMode mode) = 0;
    virtual void drawPicture(const GP::Point& p, const UIA::Picture& picture, unsigned frame, const GP::Rect* source,
                             PictureCombineMode mode) = 0;
    /// A resizable picture is laid out as a nine-patch in `target`; `clip`, when given, narrows
    /// the drawing further.
    virtual void drawPictureStretched(const GP::Rect& target, const LazyPicture& picture, unsigned frame,
                                      const GP::Rect* clip, PictureCombineMode mode) = 0;
    virtual void drawPictureStretched(const GP::Rect& target, const UIA::Picture& picture, unsigned frame,
                                      const GP::Rect* clip, PictureCombineMode mode) = 0;
    /// Tints the target with `colour` through the mask's alpha, the mask stretched as above.
    virtual void dyeUsingStretchedAlphaMask(const GP::Rect& target, std::uint32_t colour, const LazyPicture& mask,
                                            unsigned frame, const GP::Rect* clip) = 0;
    virtual void dyeUsingStretchedAlphaMask(const GP::Rect& target, std::uint32_t colour, const UIA::Picture& mask,
                                            unsigned frame, const GP::Rect* clip) = 0;
    virtual void drawText(const std::string& utf8, const GP::Rect& r, const UIA::Font& font, std::uint32_t colour,
                          eTextAlignment alignment, eTextRotation rotation) = 0;
    /// Buffer pixels per logical unit; a change reallocates and clears the buffer.
    virtual void setBackingScaleFactor(float scale) = 0;
    [[nodiscard]] virtual float getBackingScaleFactor() const = 0;
    [[nodiscard]] virtual const UIA::Picture& getPicture() const = 0;
    [[nodiscard]] virtual const std::uint32_t* getRawData() const = 0;
};

} // namespace Qor::PXL
