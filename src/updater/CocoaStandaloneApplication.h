#pragma once

#include "platform/objc/Types.h"

namespace Qor::COCOA {

/// The run-time class "QorCocoaStandaloneApplication" (NSApplication), built on first use:
/// a key-up with Command goes only to the key window; every other event takes the usual way.
platform::objc::Class standaloneApplicationClass();

} // namespace Qor::COCOA
