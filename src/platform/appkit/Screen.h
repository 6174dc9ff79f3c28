#pragma once

#include "platform/foundation/NSGeometry.h"

#include <optional>
#include <vector>

namespace platform::appkit {

/// NSScreen: the displays the display backend reports, in its order, the first one the
/// primary. Frames are global points with the origin at the bottom-left of the primary.
struct Screen {
    foundation::NSRect frame;
    foundation::NSRect visibleFrame;
    double backingScaleFactor = 1;

    static std::vector<Screen> screens();
    /// The primary screen, or none without displays.
    static std::optional<Screen> primary();
};

} // namespace platform::appkit
