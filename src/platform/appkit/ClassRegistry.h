#pragma once

// Internal to the stand-in: the base classes it gives bodies to, registered into the class
// table while the table is built (before anything else may look a class up).

#include "platform/objc/Types.h"

namespace platform::objc {
class ClassTable;
}

namespace platform::appkit::DETAIL {

/// Registers NSView, NSWindow, NSPanel, NSMenu, NSMenuItem, NSApplication, NSEvent, NSImage,
/// NSCursor, and the NSArray and NSAttributedString the views answer with; NSResponder must
/// be registered already.
void registerAppKitClasses(objc::ClassTable& table);

/// The registered base classes, for super calls from their own methods.
struct BaseClasses {
    objc::Class view = nullptr;
    objc::Class window = nullptr;
    objc::Class panel = nullptr;
    objc::Class menu = nullptr;
    objc::Class menuItem = nullptr;
    objc::Class application = nullptr;
    objc::Class event = nullptr;
    objc::Class image = nullptr;
    objc::Class cursor = nullptr;
    objc::Class array = nullptr;
    objc::Class attributedString = nullptr;
};
/// Filled in by registerAppKitClasses; builds the class table when asked first.
const BaseClasses& baseClasses();

objc::Class registerViewClass(objc::ClassTable& table);
void registerWindowClasses(objc::ClassTable& table, objc::Class& window, objc::Class& panel);
void registerMenuClasses(objc::ClassTable& table, objc::Class& menu, objc::Class& item);
objc::Class registerApplicationClass(objc::ClassTable& table);
objc::Class registerEventClass(objc::ClassTable& table);
objc::Class registerImageClass(objc::ClassTable& table);
objc::Class registerCursorClass(objc::ClassTable& table);
objc::Class registerArrayClass(objc::ClassTable& table);
objc::Class registerAttributedStringClass(objc::ClassTable& table);

} // namespace platform::appkit::DETAIL
