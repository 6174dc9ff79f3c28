#pragma once

#include <optional>

namespace platform::cg {

/// A point in global display coordinates: points, origin at the top-left of the main display.
struct CGPoint {
    double x = 0;
    double y = 0;
    bool operator==(const CGPoint&) const = default;
};

/// Moves the mouse pointer. The headless display keeps the position as its pointer.
void CGWarpMouseCursorPosition(CGPoint point);

/// Where the last warp put the pointer of the headless display; none before the first.
[[nodiscard]] std::optional<CGPoint> warpedCursorPosition();

} // namespace platform::cg
