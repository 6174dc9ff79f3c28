#pragma once

// The runtime's two calls up into the window system: it builds the window system's base
// classes with the rest of the class table, and its NSResponder hands key events to the
// window system's input system. The runtime declares them and the window system
// (platform/appkit) defines them, so the runtime includes nothing of the layer above it.

#include "platform/objc/Types.h"

namespace platform::objc {

class ClassTable;

namespace hooks {

/// Registers NSView, NSWindow and the window system's other base classes while the table is
/// built; NSResponder is registered already.
void registerWindowSystemClasses(ClassTable& table);
/// What interpretKeyEvents: does with one key-down event for `client`.
void interpretKeyEvents(id client, id event);

} // namespace hooks
} // namespace platform::objc
