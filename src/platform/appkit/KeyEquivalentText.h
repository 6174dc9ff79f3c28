#pragma once

#include "platform/foundation/NSGeometry.h"
#include "platform/objc/Types.h"

#include <string>

namespace platform::appkit {

/// How a menu item's shortcut reads on Linux, where Ctrl gives Command, Super gives Control
/// and Alt gives Option: "Ctrl+Q", "Ctrl+Shift+A", "Alt+F4". Empty without a key equivalent.
/// An upper-case key equivalent asks for Shift, as when matching key events.
[[nodiscard]] std::string keyEquivalentText(const std::u16string& key, foundation::NSUInteger modifierMask);
/// The same for a menu item.
[[nodiscard]] std::string keyEquivalentText(objc::id item);

} // namespace platform::appkit
