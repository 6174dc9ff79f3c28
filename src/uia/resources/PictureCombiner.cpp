/*
 * Draws pictures into m_dst through the functor F; every combineArea call here gets a destination
 * rectangle already cut to the draw bounds, plus the matching source position.
 * combineApplySourceAnimations selects one frame of an animation strip.
 * combineStretchedApplySourceAnimation draws a frame at its own size or, for resizable pictures,
 * as a nine-patch under a ClipScope: corners once, edges and centre tiled by
 * combineAndRepeatSource. putPicture and putStretched build a combiner for one call.
 */
#include "uia/resources/PictureCombiner.h"

#include "uia/resources/ClipScope.h"
#include "uia/resources/NinePatchLayout.h"
#include "uia/resources/Picture.h"
#include "uia/resources/PictureDetail.h"

#include <algorithm>

namespace Qor::UIA {

using GP::Point;
using GP::Rect;
using PICTURE_DETAIL::rectOf;

namespace {

// Remainder in [0, m) even for negative v: v = -3, m = 8 gives 5. v is 64-bit so the caller's
// subtraction cannot overflow.
int positiveMod(std::int64_t v, int m) noexcept
{
    const auto r = int(v % m);
    return r < 0 ? r + m : r;
}

} // namespace

template <class F>
void PictureCombiner<F>::combine(int x, int y, int w, int h, const Picture& src, int sx, int sy)
{
    if (w <= 0 || h <= 0)
        return;
    const Rect whole = rectOf(x, y, w, h);
    const Rect area = whole.intersected(m_dst.getDrawBounds());
    if (area.isEmpty())
        return;
    // The source start moves by as much as the bounds cut off: a rectangle at x = -4 cut at bounds
    // left 0 reads from sx + 4.
    m_functor.combineArea(m_dst, area, src, sx + (area.left - whole.left), sy + (area.top - whole.top));
}

template <class F>
void PictureCombiner<F>::combineApplySourceAnimations(int x, int y, const Picture& src, unsigned frame,
                                                      const Rect* srcRect)
{
    Rect area = srcRect ? *srcRect : Rect{0, 0, src.getWidth(), src.getHeight()};
    const int n = src.getFrameCount();
    if (n > 1) {
        // Frames past the last are clamped to it: frame 7 of 4 draws frame 3. A horizontal strip
        // 128 wide with 4 frames has step 32, so frame 2 covers columns 64 to 95; a given srcRect
        // keeps its size and is only moved into that frame.
        const int i = int(std::min(frame, unsigned(n - 1)));
        if (src.isVerticalAnimation()) {
            const int step = src.getHeight() / n;
            if (!srcRect)
                area.bottom = area.top + step;
            area.moveBy(0, i * step);
        } else {
            const int step = src.getWidth() / n;
            if (!srcRect)
                area.right = area.left + step;
            area.moveBy(i * step, 0);
        }
    }
    // Only a start past the source's right or bottom edge is refused here.
    if (area.left >= src.getWidth() || area.top >= src.getHeight())
        return;
    combine(x, y, area.width(), area.height(), src, area.left, area.top);
}

template <class F>
void PictureCombiner<F>::combineAndRepeatSource(int x, int y, int w, int h, const Picture& src, int sx, int sy,
                                                int tileW, int tileH)
{
    if (w <= 0 || h <= 0 || tileW <= 0 || tileH <= 0)
        return;
    const Rect area = rectOf(x, y, w, h).intersected(m_dst.getDrawBounds());
    if (area.isEmpty())
        return;
    // The tile grid is anchored at (x, y), not at the clipped area, so clipping keeps the pattern
    // in place: with x = 0, tileW = 10 and the area starting at 25, the first piece is 5 wide and
    // read from sx + 5.
    for (int ty = area.top; ty < area.bottom;) {
        const int offY = positiveMod(std::int64_t(ty) - y, tileH);
        const int pieceH = std::min(tileH - offY, area.bottom - ty);
        for (int tx = area.left; tx < area.right;) {
            const int offX = positiveMod(std::int64_t(tx) - x, tileW);
            const int pieceW = std::min(tileW - offX, area.right - tx);
            m_functor.combineArea(m_dst, rectOf(tx, ty, pieceW, pieceH), src, sx + offX, sy + offY);
            tx += pieceW;
        }
        ty += pieceH;
    }
}

template <class F>
void PictureCombiner<F>::combineStretchedApplySourceAnimation(const Rect& target, const Picture& src,
                                                              unsigned frame, const Rect* clip)
{
    // A picture that is not resizable is drawn at its frame size from the target's top-left, the
    // target's size unused, under the caller's clip when there is one.
    if (src.getResizableFlags() == 0) {
        const NinePatchLayout l = NinePatchLayout::of(src, frame);
        if (l.fx >= src.getWidth() || l.fy >= src.getHeight())
            return;
        if (!clip) {
            combine(target.left, target.top, l.fw, l.fh, src, l.fx, l.fy);
            return;
        }
        const ClipScope scope(m_dst, *clip);
        combine(target.left, target.top, l.fw, l.fh, src, l.fx, l.fy);
        return;
    }
    // Tiles are kept within the clip, or within the target when there is none.
    const ClipScope scope(m_dst, clip ? *clip : target);
    drawNinePatch(target, src, frame);
}

template <class F>
void PictureCombiner<F>::drawNinePatch(const Rect& t, const Picture& src, unsigned frame)
{
    const NinePatchLayout l = NinePatchLayout::of(src, frame);
    // A frame without a centre draws nothing, borders included.
    if (l.cw < 1 || l.ch < 1)
        return;
    const std::vector<std::uint32_t>& masks = src.emptyAreaMasks();
    const std::uint32_t mask = std::size_t(l.frame) < masks.size() ? masks[std::size_t(l.frame)] : 0;
    // A set bit skips its region, in row order from 0x1 top-left to 0x100 bottom-right; frames
    // without a mask draw all nine.
    const auto drawn = [mask](std::uint32_t bit) { return (mask & bit) == 0; };

    // Source columns and rows from the frame's offset; destination ones from the target.
    const int sx0 = l.fx, sx1 = l.fx + l.left, sx2 = l.fx + l.left + l.cw;
    const int sy0 = l.fy, sy1 = l.fy + l.top, sy2 = l.fy + l.top + l.ch;
    // Corners keep their source size; the middle spans the rest: a 100-wide target with margins 4
    // and 6 gives midW = 90, filled by nine copies of a centre 10 wide.
    const int dx1 = t.left + l.left, dx2 = t.right - l.right;
    const int dy1 = t.top + l.top, dy2 = t.bottom - l.bottom;
    // Margins wider than the target leave midW or midH not positive, and combineAndRepeatSource
    // then draws nothing there.
    const int midW = dx2 - dx1, midH = dy2 - dy1;

    // Edge strips repeat along one axis only, as their tile size across the strip equals the
    // strip's own size.
    if (l.top > 0) {
        if (l.left > 0 && drawn(0x1))
            combine(t.left, t.top, l.left, l.top, src, sx0, sy0);
        if (drawn(0x2))
            combineAndRepeatSource(dx1, t.top, midW, l.top, src, sx1, sy0, l.cw, l.top);
        if (l.right > 0 && drawn(0x4))
            combine(dx2, t.top, l.right, l.top, src, sx2, sy0);
    }
    if (l.left > 0 && drawn(0x8))
        combineAndRepeatSource(t.left, dy1, l.left, midH, src, sx0, sy1, l.left, l.ch);
    if (drawn(0x10))
        combineAndRepeatSource(dx1, dy1, midW, midH, src, sx1, sy1, l.cw, l.ch);
    if (l.right > 0 && drawn(0x20))
        combineAndRepeatSource(dx2, dy1, l.right, midH, src, sx2, sy1, l.right, l.ch);
    if (l.bottom > 0) {
        if (l.left > 0 && drawn(0x40))
            combine(t.left, dy2, l.left, l.bottom, src, sx0, sy2);
        if (drawn(0x80))
            combineAndRepeatSource(dx1, dy2, midW, l.bottom, src, sx1, sy2, l.cw, l.bottom);
        if (l.right > 0 && drawn(0x100))
            combine(dx2, dy2, l.right, l.bottom, src, sx2, sy2);
    }
}

// The combiner is built for three functors, while putPicture and putStretched below exist only for
// CopySource and BlendUsingAlpha.
template class PictureCombiner<PictureCombinerFunctors::CopySource>;
template class PictureCombiner<PictureCombinerFunctors::BlendUsingAlpha>;
template class PictureCombiner<PictureCombinerFunctors::DyeUsingAlphaMask>;

template <class F>
void Picture::putPicture(int x, int y, const Picture& src, unsigned frame, const Rect* srcRect)
{
    // Each call builds a fresh functor and a temporary combiner on this picture.
    const F functor;
    PictureCombiner<F>(*this, functor).combineApplySourceAnimations(x, y, src, frame, srcRect);
}

template <class F>
void Picture::putStretched(const Rect& target, const Picture& src, unsigned frame, const Rect* clip)
{
    const F functor;
    PictureCombiner<F>(*this, functor).combineStretchedApplySourceAnimation(target, src, frame, clip);
}

template void Picture::putPicture<PictureCombinerFunctors::CopySource>(int, int, const Picture&, unsigned,
                                                                       const Rect*);
template void Picture::putPicture<PictureCombinerFunctors::BlendUsingAlpha>(int, int, const Picture&, unsigned,
                                                                            const Rect*);
template void Picture::putStretched<PictureCombinerFunctors::CopySource>(const Rect&, const Picture&, unsigned,
                                                                         const Rect*);
template void Picture::putStretched<PictureCombinerFunctors::BlendUsingAlpha>(const Rect&, const Picture&,
                                                                              unsigned, const Rect*);

} // namespace Qor::UIA
