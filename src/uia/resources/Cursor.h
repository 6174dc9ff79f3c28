#pragma once

#include "gp/Point.h"

namespace Qor::UIA {

class Cursor {
public:
    /// Moves the mouse pointer to p in global display coordinates (points, origin at the
    /// top-left of the main display). Nothing is reported back.
    static void setCursorPos(const GP::Point& p);
};

} // namespace Qor::UIA
