#pragma once

#include "platform/objc/Types.h"

#include <string_view>

namespace platform::objc {

/// Interns `name`; any thread. The record lives until the process ends.
SEL selector(std::string_view name);
/// The selector's name; empty for a null selector.
const char* selectorName(SEL sel);

} // namespace platform::objc
