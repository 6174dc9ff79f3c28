#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/objc/Types.h"

namespace platform::appkit {

using foundation::NSInteger;
using foundation::NSPoint;
using foundation::NSRect;
using foundation::NSSize;
using foundation::NSUInteger;

} // namespace platform::appkit
