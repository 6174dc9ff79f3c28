#pragma once

#include "gp/Rect.h"

#include <cstdint>

namespace Qor::UIA {
class Picture;
}

namespace Qor::PXL {

/// Anti-aliased stroked segments on a picture, for lines at backing scales other than 1.
class AggLine {
public:
    /// Strokes (x1, y1)-(x2, y2), in buffer pixels relative to the picture's origin, `width`
    /// pixels wide, source-over in straight alpha; only pixels inside `bounds` (origin-relative,
    /// cut to the picture) change.
    static void stroke(UIA::Picture& picture, double x1, double y1, double x2, double y2, double width,
                       std::uint32_t colour, const GP::Rect& bounds);
};

} // namespace Qor::PXL
