#pragma once

#include "gp/Rect.h"
#include "platform/foundation/NSGeometry.h"

namespace Qor::UIA::COCOA {

/// A platform rectangle (origin at the bottom-left, y up) in UI coordinates against the top
/// edge `top`: each part truncated toward zero.
inline GP::Rect flippedRect(const platform::foundation::NSRect& r, double top)
{
    GP::Rect out;
    out.left = std::int32_t(r.origin.x);
    out.top = std::int32_t(top - r.size.height - r.origin.y);
    out.right = std::int32_t(double(out.left) + r.size.width);
    out.bottom = std::int32_t(double(out.top) + r.size.height);
    return out;
}

} // namespace Qor::UIA::COCOA
