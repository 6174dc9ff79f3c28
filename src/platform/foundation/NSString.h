#pragma once

#include "platform/cf/String.h"

namespace platform::foundation {

/// Cocoa strings and Core Foundation strings are one object type.
using NSString = const platform::cf::String;

} // namespace platform::foundation
