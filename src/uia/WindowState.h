#pragma once

#include "gp/Point.h"

#include <cstdint>

namespace Qor::UIA {

/// A window's saved position, size and show state.
struct WindowState {
    std::int32_t showState = 0; ///< 0 hidden, 1 visible, 2 minimised
    GP::Point position;         ///< the frame's top-left, UI coordinates
    GP::Point size;             ///< the content size
    std::int32_t unused1 = 0;
    std::int32_t unused2 = 0;
    std::int32_t kind = 0;      ///< 3 window, 4 window at level 3, 5 panel
    std::int32_t unused3 = 0;
};

} // namespace Qor::UIA
