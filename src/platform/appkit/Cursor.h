#pragma once

#include "platform/appkit/DisplayBackend.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/objc/Types.h"

namespace platform::appkit {

/// NSCursor: objects of the run-time class "NSCursor". The standard cursors are shared and
/// live for the process; set hands the shape to the display backend.
class Cursor {
public:
    static objc::id arrowCursor();
    static objc::id crosshairCursor();
    static objc::id openHandCursor();
    static objc::id closedHandCursor();
    static objc::id IBeamCursor();
    static objc::id operationNotAllowedCursor();
    static objc::id resizeUpDownCursor();
    static objc::id resizeLeftRightCursor();
    static objc::id resizeUpCursor();
    static objc::id pointingHandCursor();
    static objc::id dragCopyCursor();
    static objc::id dragLinkCursor();

    /// alloc + initWithImage:hotSpot: (the image's pixels are copied); the caller owns it.
    static objc::id create(objc::id image, foundation::NSPoint hotSpot);
    static const CursorShape& shape(objc::id cursor);
    /// Makes the cursor current (nil does nothing).
    static void set(objc::id cursor);
    static objc::id current();
    /// Counted, as hide/unhide pairs nest.
    static void hide();
    static void unhide();
};

} // namespace platform::appkit
