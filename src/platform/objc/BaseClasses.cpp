// The named base classes that run-time classes subclass. Their methods exist so that
// overrides by lookup copy a known encoding, respondsToSelector: answers as the frameworks
// would, and super calls land somewhere; the window-system stand-in gives them bodies.

#include "platform/foundation/NSGeometry.h"
#include "platform/objc/ClassTable.h"
#include "platform/objc/Message.h"

#include <type_traits>

namespace platform::objc {
namespace {

using foundation::NSPoint;
using foundation::NSRect;
using foundation::NSSize;
using foundation::NSUInteger;

template <typename R, typename... Args>
R nothing(id, SEL, Args...)
{
    if constexpr (!std::is_void_v<R>)
        return R{};
}

template <bool Answer, typename... Args>
bool answer(id, SEL, Args...)
{
    return Answer;
}

template <typename... Args>
id self(id object, SEL, Args...)
{
    return object;
}

Class begin(ClassTable& table, const char* name, const char* superclassName)
{
    return table.allocateClassPair(table.getClass(superclassName), name);
}

void registerResponder(ClassTable& table)
{
    Class cls = begin(table, "NSResponder", "NSObject");
    for (const char* name : {"mouseDown:", "mouseUp:", "mouseDragged:", "mouseMoved:", "mouseEntered:",
                             "mouseExited:", "rightMouseDown:", "rightMouseUp:", "rightMouseDragged:",
                             "otherMouseDown:", "otherMouseUp:", "otherMouseDragged:", "scrollWheel:",
                             "keyDown:", "keyUp:", "flagsChanged:", "cursorUpdate:", "interpretKeyEvents:"})
        addMethod(cls, name, &nothing<void, id>);
    addMethod(cls, "acceptsFirstResponder", &answer<false>);
    addMethod(cls, "becomeFirstResponder", &answer<true>);
    addMethod(cls, "resignFirstResponder", &answer<true>);
    addMethod(cls, "performKeyEquivalent:", &answer<false, id>);
    addMethod(cls, "doCommandBySelector:", &nothing<void, SEL>);
    table.registerClassPair(cls);
}

void registerView(ClassTable& table)
{
    Class cls = begin(table, "NSView", "NSResponder");
    addMethod(cls, "initWithFrame:", &self<NSRect>);
    addMethod(cls, "drawRect:", &nothing<void, NSRect>);
    addMethod(cls, "isFlipped", &answer<false>);
    addMethod(cls, "isOpaque", &answer<false>);
    addMethod(cls, "acceptsFirstMouse:", &answer<false, id>);
    addMethod(cls, "setFrame:", &nothing<void, NSRect>);
    addMethod(cls, "setFrameSize:", &nothing<void, NSSize>);
    addMethod(cls, "setFrameOrigin:", &nothing<void, NSPoint>);
    addMethod(cls, "setNeedsDisplay:", &nothing<void, bool>);
    addMethod(cls, "setNeedsDisplayInRect:", &nothing<void, NSRect>);
    addMethod(cls, "viewWillMoveToWindow:", &nothing<void, id>);
    addMethod(cls, "viewDidMoveToWindow", &nothing<void>);
    addMethod(cls, "updateTrackingAreas", &nothing<void>);
    addMethod(cls, "draggingEntered:", &nothing<NSUInteger, id>);
    addMethod(cls, "draggingUpdated:", &nothing<NSUInteger, id>);
    addMethod(cls, "draggingExited:", &nothing<void, id>);
    addMethod(cls, "prepareForDragOperation:", &answer<true, id>);
    addMethod(cls, "performDragOperation:", &answer<false, id>);
    addMethod(cls, "concludeDragOperation:", &nothing<void, id>);
    addMethod(cls, "wantsPeriodicDraggingUpdates", &answer<true>);
    table.registerClassPair(cls);
}

void registerWindows(ClassTable& table)
{
    Class window = begin(table, "NSWindow", "NSResponder");
    addMethod(window, "initWithContentRect:styleMask:backing:defer:", &self<NSRect, NSUInteger, NSUInteger, bool>);
    addMethod(window, "canBecomeKeyWindow", &answer<true>);
    addMethod(window, "canBecomeMainWindow", &answer<true>);
    addMethod(window, "sendEvent:", &nothing<void, id>);
    addMethod(window, "close", &nothing<void>);
    addMethod(window, "orderFront:", &nothing<void, id>);
    addMethod(window, "orderOut:", &nothing<void, id>);
    addMethod(window, "makeKeyAndOrderFront:", &nothing<void, id>);
    addMethod(window, "setDelegate:", &nothing<void, id>);
    table.registerClassPair(window);

    Class panel = begin(table, "NSPanel", "NSWindow");
    addMethod(panel, "canBecomeMainWindow", &answer<false>);
    table.registerClassPair(panel);
}

void registerMenus(ClassTable& table)
{
    Class menu = begin(table, "NSMenu", "NSObject");
    addMethod(menu, "initWithTitle:", &self<id>);
    addMethod(menu, "addItem:", &nothing<void, id>);
    addMethod(menu, "update", &nothing<void>);
    table.registerClassPair(menu);

    Class item = begin(table, "NSMenuItem", "NSObject");
    addMethod(item, "initWithTitle:action:keyEquivalent:", &self<id, SEL, id>);
    addMethod(item, "setTarget:", &nothing<void, id>);
    addMethod(item, "setAction:", &nothing<void, SEL>);
    table.registerClassPair(item);
}

void registerApplication(ClassTable& table)
{
    Class cls = begin(table, "NSApplication", "NSResponder");
    addMethod(cls, "sendEvent:", &nothing<void, id>);
    addMethod(cls, "run", &nothing<void>);
    addMethod(cls, "stop:", &nothing<void, id>);
    addMethod(cls, "terminate:", &nothing<void, id>);
    addMethod(cls, "setDelegate:", &nothing<void, id>);
    table.registerClassPair(cls);
}

void registerFoundationShells(ClassTable& table)
{
    Class timer = begin(table, "NSTimer", "NSObject");
    addMethod(timer, "invalidate", &nothing<void>);
    addMethod(timer, "isValid", &answer<false>);
    addMethod(timer, "userInfo", &nothing<id>);
    table.registerClassPair(timer);

    Class notification = begin(table, "NSNotification", "NSObject");
    addMethod(notification, "name", &nothing<id>);
    addMethod(notification, "object", &nothing<id>);
    addMethod(notification, "userInfo", &nothing<id>);
    table.registerClassPair(notification);
}

} // namespace

void registerBuiltInClasses(ClassTable& table)
{
    registerRootClass(table);
    registerResponder(table);
    registerView(table);
    registerWindows(table);
    registerMenus(table);
    registerApplication(table);
    registerFoundationShells(table);
}

} // namespace platform::objc
