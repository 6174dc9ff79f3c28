#pragma once

#include "pxl/Canvas.h"
#include "uia/resources/Picture.h"

#include <memory>

namespace Qor::PXL {

/// The offscreen canvas of a window: draws into its own back buffer, mapping logical units to
/// buffer pixels with the backing scale factor. Points round to the nearest pixel; rectangles
/// grow to cover every pixel they touch. Nothing is ever written outside the buffer.
class BackgroundDrawingCanvas : public Canvas {
public:
    class BGDrawBuffer : public UIA::Picture {
    public:
        ~BGDrawBuffer() override;
    };

    /// An empty buffer at scale 1, with the library's alpha-compositing setting.
    BackgroundDrawingCanvas();
    BackgroundDrawingCanvas(const BackgroundDrawingCanvas&) = delete;
    BackgroundDrawingCanvas& operator=(const BackgroundDrawingCanvas&) = delete;
    ~BackgroundDrawingCanvas() override;

    void setAlphaChannel(bool on) override;
    void resetClip() override;
    void setClip(const GP::Rect& clip) override;
    void resetOrigin() override;
    void setOrigin(const GP::Point& origin) override;
    [[nodiscard]] GP::Point getOrigin() const override;
    void onSize(const GP::Point& size) override;
    void clear(std::uint32_t colour) override;
    void setPixel(const GP::Point& p, std::uint32_t colour) override;
    void drawLine(const GP::Point& from, const GP::Point& to, std::uint32_t colour, bool unused) override;
    void drawLineV(const GP::Point& p, int length, std::uint32_t colour) override;
    void drawLineH(const GP::Point& p, int length, std::uint32_t colour) override;
    void drawLineAA(float x1, float y1, float x2, float y2, std::uint32_t colour) override;
    void drawRect(const GP::Rect& r, std::uint32_t colour) override;
    void fillRect(const GP::Rect& r, std::uint32_t colour) override;
    void setAreaColor(const GP::Rect& r, std::uint32_t colour) override;
    void invertArea(const GP::Rect& r) override;
    void drawPicture(const GP::Point& p, const LazyPicture& picture, unsigned frame, const GP::Rect* source,
                     PictureCombineMode mode) override;
    void drawPicture(const GP::Point& p, const UIA::Picture& picture, unsigned frame, const GP::Rect* source,
                     PictureCombineMode mode) override;
    void drawPictureStretched(const GP::Rect& target, const LazyPicture& picture, unsigned frame,
                              const GP::Rect* clip, PictureCombineMode mode) override;
    void drawPictureStretched(const GP::Rect& target, const UIA::Picture& picture, unsigned frame,
                              const GP::Rect* clip, PictureCombineMode mode) override;
    void dyeUsingStretchedAlphaMask(const GP::Rect& target, std::uint32_t colour, const LazyPicture& mask,
                                    unsigned frame, const GP::Rect* clip) override;
    void dyeUsingStretchedAlphaMask(const GP::Rect& target, std::uint32_t colour, const UIA::Picture& mask,
                                    unsigned frame, const GP::Rect* clip) override;
    void drawText(const std::string& utf8, const GP::Rect& r, const UIA::Font& font, std::uint32_t colour,
                  eTextAlignment alignment, eTextRotation rotation) override;
    void setBackingScaleFactor(float scale) override;
    [[nodiscard]] float getBackingScaleFactor() const override { return m_fBackingScaleFactor; }
    [[nodiscard]] const UIA::Picture& getPicture() const override { return *m_pBuffer; }
    [[nodiscard]] const std::uint32_t* getRawData() const override { return m_pBuffer->getData(); }

    [[nodiscard]] GP::Point scaled(const GP::Point& p) const;
    [[nodiscard]] GP::Rect scaled(const GP::Rect& r) const;

private:
    /// Turned by 90 degrees counter-clockwise through the rotation picture; `r` in buffer pixels.
    void drawText90Degree(const GP::Rect& r, const UIA::Font& font, const std::string& utf8, std::uint32_t colour,
                          eTextAlignment alignment);
    /// The scaled rectangle cut to the buffer.
    [[nodiscard]] GP::Rect scaledInBuffer(const GP::Rect& r) const;
    /// Where the pixel operations may write: the buffer seen from the origin, cut to an active clip.
    [[nodiscard]] GP::Rect writableArea() const;
    void strokeLine(double x1, double y1, double x2, double y2, std::uint32_t colour);
    void resizeBuffer();

    std::unique_ptr<BGDrawBuffer> m_pBuffer = std::make_unique<BGDrawBuffer>();
    GP::Point m_baseOrigin;
    GP::Point m_origin;
    GP::Point m_size;
    UIA::Picture m_rotationPicture;
    float m_fBackingScaleFactor = 1.0f;
};

} // namespace Qor::PXL
