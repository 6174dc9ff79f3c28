#pragma once

#include "gp/Rect.h"

#include <cstdint>

namespace Qor::UIA {
class Picture;
}

namespace Qor::UIA::PictureCombinerFunctors {

// Area operations: the area `dst` of the destination (origin-relative) takes the source from
// (sx, sy). They do no clipping to the destination's clip; they do keep inside both pictures.

/// The destination's own area-copy rules.
struct CopySource {
    void combineArea(Picture& to, const GP::Rect& dst, const Picture& src, int sx, int sy) const noexcept;
};

/// k = sA * dA / 255 (approximated); each channel d * (255 - k) + s * k; destination alpha kept.
struct BlendUsingAlpha {
    void combineArea(Picture& to, const GP::Rect& dst, const Picture& src, int sx, int sy) const noexcept;
};

/// Tints the destination with `colour` through the source's alpha; destination alpha kept.
struct DyeUsingAlphaMask {
    std::uint32_t colour = 0;
    void combineArea(Picture& to, const GP::Rect& dst, const Picture& mask, int sx, int sy) const noexcept;
};

} // namespace Qor::UIA::PictureCombinerFunctors
