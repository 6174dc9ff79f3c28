#pragma once

#include <cstdint>

namespace Qor::UIA {

class Picture;

/// Where one animation frame lies in its strip, and its nine-patch margins. Margins apply only
/// with their resizable bit and are kept within the frame, so no region reaches outside it.
struct NinePatchLayout {
    int frame = 0;  ///< index of the frame drawn
    int fx = 0;     ///< frame offset in the strip
    int fy = 0;
    int fw = 0;     ///< frame size
    int fh = 0;
    int left = 0;   ///< margins
    int right = 0;
    int top = 0;
    int bottom = 0;
    int cw = 0;     ///< centre size; below 1 means nothing is drawn
    int ch = 0;

    static NinePatchLayout of(const Picture& picture, unsigned frame) noexcept;
};

} // namespace Qor::UIA
