#pragma once

#include "platform/coregraphics/BackingStore.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/objc/Types.h"

namespace platform::appkit {

/// NSImage: an object of the run-time class "NSImage" with pixels of its own (one pixel per
/// point, transparent at first).
class Image {
public:
    /// alloc + initWithSize:; the caller owns the reference.
    static objc::id create(foundation::NSSize size);
    static foundation::NSSize size(objc::id image);
    /// Makes a context over the image's pixels current (y-up, origin at the bottom-left)
    /// until unlockFocus. Pairs nest per thread.
    static void lockFocus(objc::id image);
    static void unlockFocus(objc::id image);
    static const cg::BackingStore& pixels(objc::id image);
};

} // namespace platform::appkit
