/*
 * Implements the three area operations on 0xAARRGGBB words. CopySource hands the area to the
 * destination's own unchecked copy. The two blends first cut the area and source point to both
 * pictures, then walk it row by row. Each destination word is replaced by a mix with a colour,
 * weighted by a product of two alphas, and the destination's alpha byte is kept.
 */
#include "uia/resources/PictureCombinerFunctors.h"

#include "uia/resources/Picture.h"
#include "uia/resources/PictureDetail.h"

namespace Qor::UIA::PictureCombinerFunctors {

namespace {

constexpr std::uint32_t div255(std::uint32_t v) noexcept
{
    // Approximates v / 255 for products of two bytes; for example v = 65025 gives (65025 + 254 +
    // 1) >> 8 = 255, and v = 0 gives 0.
    return (v + (v >> 8) + 1) >> 8;
}

// d * (255 - k) + c * k per colour channel, alpha of d kept.
constexpr std::uint32_t mix(std::uint32_t d, std::uint32_t c, std::uint32_t k) noexcept
{
    const std::uint32_t ik = 255 - k;
    // With k = 128, d = 0 and c = 255, this gives div255(32640) = 128, an even mix.
    const std::uint32_t r = div255(((d >> 16) & 0xFF) * ik + ((c >> 16) & 0xFF) * k);
    const std::uint32_t g = div255(((d >> 8) & 0xFF) * ik + ((c >> 8) & 0xFF) * k);
    const std::uint32_t b = div255((d & 0xFF) * ik + (c & 0xFF) * k);
    return (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

template <class PerPixel>
void forEachPixel(Picture& to, GP::Rect dst, const Picture& src, int sx, int sy, PerPixel&& perPixel) noexcept
{
    // `dst` is a copy here, so clipping shrinks only this call's area; an area that falls wholly
    // outside either picture draws nothing.
    if (!PICTURE_DETAIL::clipToPictures(to, dst, src, sx, sy))
        return;
    const int w = dst.width();
    for (int row = 0; row < dst.height(); ++row) {
        // Row pointers come from the unchecked accessor, which is only sound because of the clip
        // above.
        std::uint32_t* out = to.getPixelsUC(dst.left, dst.top + row);
        const std::uint32_t* in = src.getPixelsUC(sx, sy + row);
        for (int i = 0; i < w; ++i)
            out[i] = perPixel(in[i], out[i]);
    }
}

} // namespace

void CopySource::combineArea(Picture& to, const GP::Rect& dst, const Picture& src, int sx, int sy) const noexcept
{
    // This call runs neither the clip nor the per-pixel loop that the blends use.
    to.copyAreaUC(dst.left, dst.top, dst.width(), dst.height(), src, sx, sy);
}

void BlendUsingAlpha::combineArea(Picture& to, const GP::Rect& dst, const Picture& src, int sx, int sy) const noexcept
{
    forEachPixel(to, dst, src, sx, sy, [](std::uint32_t s, std::uint32_t d) {
        // A transparent destination (alpha 0) gets k = 0 and stays as it was; with both alphas
        // 255, k = 255 and the source colour replaces the channels.
        return mix(d, s, div255((s >> 24) * (d >> 24)));
    });
}

void DyeUsingAlphaMask::combineArea(Picture& to, const GP::Rect& dst, const Picture& mask, int sx, int sy) const noexcept
{
    const std::uint32_t c = colour;
    const std::uint32_t ca = c >> 24;
    // Only the mask's alpha byte is used; a colour of alpha 0 gives k = 0 and leaves every pixel
    // unchanged.
    forEachPixel(to, dst, mask, sx, sy, [c, ca](std::uint32_t m, std::uint32_t d) {
        return mix(d, c, div255((m >> 24) * ca));
    });
}

} // namespace Qor::UIA::PictureCombinerFunctors
