#pragma once

#include "gp/Rect.h"

namespace Qor::UIA {

/// One display in UI coordinates: origin at the top-left of the first display, y down.
struct Display {
    GP::Rect frame;
    GP::Rect visibleFrame;
    bool highResolution = false; ///< the backing scale differs from 1
    bool valid = true;

    /// Orders displays top to bottom for a vertical layout, else left to right.
    struct tSorter {
        bool vertical = false;
        bool operator()(const Display& a, const Display& b) const
        {
            return vertical ? a.frame.top < b.frame.top : a.frame.left < b.frame.left;
        }
    };
};

} // namespace Qor::UIA
