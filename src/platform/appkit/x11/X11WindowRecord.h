#pragma once

#include "platform/appkit/Types.h"

namespace platform::appkit::x11 {

/// What the X11 backend keeps of one window: its X window and the geometry it last asked
/// the X server for, which is the only geometry it believes.
struct X11WindowRecord {
    unsigned long xid = 0; ///< 0 once the X window is gone
    foundation::NSRect content;
    bool bVisible = false;
    int strip = 0;                         ///< pixels of menu strip above the content
    int x = 0, y = 0, width = 0, height = 0; ///< the X geometry last asked for, strip included
    /// The number of the request that last asked for it: the server's news from before that
    /// request are overtaken by it.
    unsigned long configureSerial = 0;
    bool bGeometryPending = false; ///< asked for while unmapped, not yet sent
};

} // namespace platform::appkit::x11
