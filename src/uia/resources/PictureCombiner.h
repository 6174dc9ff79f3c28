#pragma once

#include "gp/Rect.h"
#include "uia/resources/PictureCombinerFunctors.h"

namespace Qor::UIA {

class Picture;

/// Draws areas of one picture onto another through a combine functor, clipped to the
/// destination's clip (to the destination when its clip is off) and kept inside the source.
/// Instantiated for the three functors of `PictureCombinerFunctors`.
template <class F>
class PictureCombiner {
public:
    PictureCombiner(Picture& dst, const F& functor) noexcept : m_dst(dst), m_functor(functor) {}
    virtual ~PictureCombiner() = default;

    /// The w x h area of src at (sx, sy) onto (x, y).
    void combine(int x, int y, int w, int h, const Picture& src, int sx, int sy);
    /// One animation frame (or `srcRect` moved to that frame) at (x, y).
    void combineApplySourceAnimations(int x, int y, const Picture& src, unsigned frame, const GP::Rect* srcRect);
    /// The tile (sx, sy, tileW, tileH) repeated over (x, y, w, h), its phase anchored at (x, y).
    void combineAndRepeatSource(int x, int y, int w, int h, const Picture& src, int sx, int sy, int tileW,
                                int tileH);
    /// One frame into `target`: once at its top-left, or as a tiled nine-patch when resizable.
    void combineStretchedApplySourceAnimation(const GP::Rect& target, const Picture& src, unsigned frame,
                                              const GP::Rect* clip);

private:
    void drawNinePatch(const GP::Rect& target, const Picture& src, unsigned frame);

    Picture& m_dst;
    const F& m_functor;
};

} // namespace Qor::UIA
