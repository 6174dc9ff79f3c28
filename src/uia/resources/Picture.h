#pragma once

#include "gp/Point.h"
#include "gp/Rect.h"
#include "uia/resources/PictureProperties.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Qor::UIA {

namespace PictureCombinerFunctors {
struct CopySource;
struct BlendUsingAlpha;
} // namespace PictureCombinerFunctors

/// A software raster of colour words 0xAARRGGBB (straight alpha), rows top to bottom without
/// gaps, with a drawing origin and a clip rectangle. Drawing coordinates are origin-relative.
/// Every operation stays inside the buffer: the clipping ones keep to the clip (or to the picture
/// when the clip is off), the unclipped ones (UC, `setAreaColor`) to the picture.
class Picture : public PictureProperties {
public:
    /// Largest side and largest buffer a picture may have.
    static constexpr std::int32_t s_maxSide = 16384;
    static constexpr std::uint64_t s_maxBytes = 256u << 20;
    /// Anti-aliased lines with a coordinate beyond this (or not a number) draw nothing.
    static constexpr float s_maxLineCoordinate = 2147483648.f;
    /// Whether a w x h picture keeps within both caps; in 64 bits, as sizes come from file headers.
    static constexpr bool fitsCaps(std::uint64_t w, std::uint64_t h) noexcept
    {
        return w <= std::uint64_t(s_maxSide) && h <= std::uint64_t(s_maxSide) && w * h * 4 <= s_maxBytes;
    }

    Picture() = default;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture() override;

    /// Resizes through `reallocData`; on success origin (0, 0) and clip off. Pixels are not cleared.
    bool setSize(int w, int h, bool force = false);
    /// False, changing nothing, when there is no buffer to keep or the size is negative or
    /// beyond the caps. Throws the allocator's exception when memory runs out.
    virtual bool reallocData(int w, int h, bool force);

    [[nodiscard]] int getWidth() const noexcept { return m_width; }
    [[nodiscard]] int getHeight() const noexcept { return m_height; }
    [[nodiscard]] std::uint32_t* getData() noexcept { return m_data; }
    [[nodiscard]] const std::uint32_t* getData() const noexcept { return m_data; }
    [[nodiscard]] std::uint32_t getAllocatedBytes() const noexcept { return m_allocatedBytes; }
    [[nodiscard]] int getAnimationWidth() const noexcept;
    [[nodiscard]] int getAnimationHeight() const noexcept;

    /// Decode a picture file from the stream into this picture, sized to the file with every
    /// pixel written and the alpha-channel flag settled as each reader says. False on failure,
    /// with contents and size unspecified; nothing is written anywhere else. The orientation
    /// is not used. `readDetect` tries PNG, JPEG and TGA in turn from the same position.
    bool readDetect(GP::Stream& stream, eOrientation orientation, bool detectAlpha);
    /// Asked with the size a file declares before anything of that size is allocated; false
    /// refuses the picture, as a size beyond the caps is refused anyway. It must not throw.
    using SizeCheck = std::function<bool(std::uint64_t width, std::uint64_t height)>;
    /// As above, with the caller's own limit on top of the caps.
    bool readDetect(GP::Stream& stream, eOrientation orientation, bool detectAlpha, const SizeCheck& check);
    bool readPNG(GP::Stream& stream, eOrientation orientation, bool detectAlpha);
    bool readJPG(GP::Stream& stream, eOrientation orientation, bool detectAlpha);
    bool readTGA(GP::Stream& stream, eOrientation orientation, bool detectAlpha);

    /// The word at origin-relative (x, y); the caller keeps inside the picture.
    [[nodiscard]] std::uint32_t getPixelUC(int x, int y) const noexcept { return m_data[index(x, y)]; }
    /// The row from origin-relative (x, y) on; the caller keeps inside the picture.
    [[nodiscard]] std::uint32_t* getPixelsUC(int x, int y) noexcept { return m_data + index(x, y); }
    [[nodiscard]] const std::uint32_t* getPixelsUC(int x, int y) const noexcept { return m_data + index(x, y); }

    void clear(std::uint32_t colour) noexcept;
    void setPixelUC(int x, int y, std::uint32_t colour) noexcept;
    void drawLineH(int x, int y, int length, std::uint32_t colour) noexcept;
    void drawLineV(int x, int y, int length, std::uint32_t colour) noexcept;
    void drawLineHUC(int x, int y, int length, std::uint32_t colour) noexcept;
    void drawLineVUC(int x, int y, int length, std::uint32_t colour) noexcept;
    void drawLine(int x0, int y0, int x1, int y1, std::uint32_t colour) noexcept;
    void drawLineUC(int x0, int y0, int x1, int y1, std::uint32_t colour) noexcept;
    void drawLineAA(float x0, float y0, float x1, float y1, std::uint32_t colour) noexcept;
    void drawRectangle(int x, int y, int w, int h, std::uint32_t colour) noexcept;
    void fillArea(int x, int y, int w, int h, std::uint32_t colour) noexcept;
    void fillAreaUC(int x, int y, int w, int h, std::uint32_t colour) noexcept;
    void invertArea(int x, int y, int w, int h) noexcept;
    void setAreaColor(const GP::Rect& r, std::uint32_t colour) noexcept;
    void copyAreaUC(int dx, int dy, int w, int h, const Picture& src, int sx, int sy) noexcept;

    /// Draws one animation frame of `src` (or `srcRect` within it) at (x, y), clipped; F is
    /// `PictureCombinerFunctors::CopySource` or `BlendUsingAlpha`.
    template <class F>
    void putPicture(int x, int y, const Picture& src, unsigned frame, const GP::Rect* srcRect = nullptr);
    /// Draws one frame into `target`, as a tiled nine-patch when `src` is resizable.
    template <class F>
    void putStretched(const GP::Rect& target, const Picture& src, unsigned frame, const GP::Rect* clip = nullptr);

    /// Recomputes the per-frame masks of fully transparent nine-patch regions.
    void initEmptyAreaFlags();

    enum Sampling : std::int32_t {
        eSamplingSmooth = 0,
        eSamplingNearest = 1, ///< as every value but 0
    };
    /// A copy scaled by `scale` with scaled margins; no legacy flag and no masks. A scale that is not
    /// a finite positive number, or a size beyond the caps, gives an empty picture.
    [[nodiscard]] std::unique_ptr<Picture> cloneAndScale(float scale, Sampling sampling) const;

    void setClipRect(const GP::Rect& r) noexcept;
    void resetClipRect() noexcept;
    void setOrigin(const GP::Point& origin) noexcept;
    [[nodiscard]] const GP::Rect& getClipRect() const noexcept { return m_clip; }
    [[nodiscard]] bool isClipActive() const noexcept { return m_clipActive; }
    [[nodiscard]] const GP::Point& getOrigin() const noexcept { return m_origin; }

    void setUseLegacyAlphaCompositing(bool on) noexcept { m_legacy = on; }
    [[nodiscard]] bool getUseLegacyAlphaCompositing() const noexcept { return m_legacy; }

    /// The picture seen from the origin: (-origin.x, -origin.y, width - origin.x, height - origin.y).
    [[nodiscard]] GP::Rect getPictureArea() const noexcept;
    /// Where clipping operations may draw: the clip when active, else the picture area.
    [[nodiscard]] GP::Rect getDrawBounds() const noexcept;

    /// One nine-patch mask per animation frame, filled by the compositing code.
    [[nodiscard]] std::vector<std::uint32_t>& emptyAreaMasks() noexcept { return m_emptyAreaMasks; }
    [[nodiscard]] const std::vector<std::uint32_t>& emptyAreaMasks() const noexcept { return m_emptyAreaMasks; }

private:
    [[nodiscard]] std::size_t index(int x, int y) const noexcept
    {
        return std::size_t(y + m_origin.y) * std::size_t(m_width) + std::size_t(x + m_origin.x);
    }
    [[nodiscard]] std::uint32_t* at(int x, int y) noexcept { return m_data + index(x, y); }
    void storePixel(int x, int y, std::uint32_t colour) noexcept;
    void fillRect(const GP::Rect& r, std::uint32_t colour) noexcept;
    void blendRun(std::uint32_t* p, std::size_t count, std::uint32_t colour) noexcept;

    std::unique_ptr<std::uint32_t[]> m_buffer;
    std::uint32_t* m_data = nullptr;
    std::int32_t m_width = 0;
    std::int32_t m_height = 0;
    std::uint32_t m_allocatedBytes = 0;
    bool m_legacy = false;
    bool m_clipActive = false;
    GP::Rect m_clip;
    GP::Point m_origin;
    std::vector<std::uint32_t> m_emptyAreaMasks;
};

} // namespace Qor::UIA
