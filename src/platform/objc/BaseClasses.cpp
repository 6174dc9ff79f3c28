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

template <typename R, typename... Args>
void install(Class cls, const char* name, R (*fn)(id, SEL, Args...))
{
    addMethod(cls, selector(name), toIMP(fn), encodingOf(fn));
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
        install(cls, name, &nothing<void, id>);
    install(cls, "acceptsFirstResponder", &answer<false>);
    install(cls, "becomeFirstResponder", &answer<true>);
    install(cls, "resignFirstResponder", &answer<true>);
    install(cls, "performKeyEquivalent:", &answer<false, id>);
    install(cls, "doCommandBySelector:", &nothing<void, SEL>);
    table.registerClassPair(cls);
}

void registerView(ClassTable& table)
{
    Class cls = begin(table, "NSView", "NSResponder");
    install(cls, "initWithFrame:", &self<NSRect>);
    install(cls, "drawRect:", &nothing<void, NSRect>);
    install(cls, "isFlipped", &answer<false>);
    install(cls, "isOpaque", &answer<false>);
    install(cls, "acceptsFirstMouse:", &answer<false, id>);
    install(cls, "setFrame:", &nothing<void, NSRect>);
    install(cls, "setFrameSize:", &nothing<void, NSSize>);
    install(cls, "setFrameOrigin:", &nothing<void, NSPoint>);
    install(cls, "setNeedsDisplay:", &nothing<void, bool>);
    install(cls, "setNeedsDisplayInRect:", &nothing<void, NSRect>);
    install(cls, "viewWillMoveToWindow:", &nothing<void, id>);
    install(cls, "viewDidMoveToWindow", &nothing<void>);
    install(cls, "updateTrackingAreas", &nothing<void>);
    install(cls, "draggingEntered:", &nothing<NSUInteger, id>);
    install(cls, "draggingUpdated:", &nothing<NSUInteger, id>);
    install(cls, "draggingExited:", &nothing<void, id>);
    install(cls, "prepareForDragOperation:", &answer<true, id>);
    install(cls, "performDragOperation:", &answer<false, id>);
    install(cls, "concludeDragOperation:", &nothing<void, id>);
    install(cls, "wantsPeriodicDraggingUpdates", &answer<true>);
    table.registerClassPair(cls);
}

void registerWindows(ClassTable& table)
{
    Class window = begin(table, "NSWindow", "NSResponder");
    install(window, "initWithContentRect:styleMask:backing:defer:", &self<NSRect, NSUInteger, NSUInteger, bool>);
    install(window, "canBecomeKeyWindow", &answer<true>);
    install(window, "canBecomeMainWindow", &answer<true>);
    install(window, "sendEvent:", &nothing<void, id>);
    install(window, "close", &nothing<void>);
    install(window, "orderFront:", &nothing<void, id>);
    install(window, "orderOut:", &nothing<void, id>);
    install(window, "makeKeyAndOrderFront:", &nothing<void, id>);
    install(window, "setDelegate:", &nothing<void, id>);
    table.registerClassPair(window);

    Class panel = begin(table, "NSPanel", "NSWindow");
    install(panel, "canBecomeMainWindow", &answer<false>);
    table.registerClassPair(panel);
}

void registerMenus(ClassTable& table)
{
    Class menu = begin(table, "NSMenu", "NSObject");
    install(menu, "initWithTitle:", &self<id>);
    install(menu, "addItem:", &nothing<void, id>);
    install(menu, "update", &nothing<void>);
    table.registerClassPair(menu);

    Class item = begin(table, "NSMenuItem", "NSObject");
    install(item, "initWithTitle:action:keyEquivalent:", &self<id, SEL, id>);
    install(item, "setTarget:", &nothing<void, id>);
    install(item, "setAction:", &nothing<void, SEL>);
    table.registerClassPair(item);
}

void registerApplication(ClassTable& table)
{
    Class cls = begin(table, "NSApplication", "NSResponder");
    install(cls, "sendEvent:", &nothing<void, id>);
    install(cls, "run", &nothing<void>);
    install(cls, "stop:", &nothing<void, id>);
    install(cls, "terminate:", &nothing<void, id>);
    install(cls, "setDelegate:", &nothing<void, id>);
    table.registerClassPair(cls);
}

void registerFoundationShells(ClassTable& table)
{
    Class timer = begin(table, "NSTimer", "NSObject");
    install(timer, "invalidate", &nothing<void>);
    install(timer, "isValid", &answer<false>);
    install(timer, "userInfo", &nothing<id>);
    table.registerClassPair(timer);

    Class notification = begin(table, "NSNotification", "NSObject");
    install(notification, "name", &nothing<id>);
    install(notification, "object", &nothing<id>);
    install(notification, "userInfo", &nothing<id>);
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
