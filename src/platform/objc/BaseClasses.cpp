// The named base classes that run-time classes subclass. Their methods exist so that
// overrides by lookup copy a known encoding, respondsToSelector: answers as the frameworks
// would, and super calls land somewhere. The window-system classes are registered, with
// their bodies, by the window system through the runtime's hooks (WindowSystemHooks.h).

#include "platform/objc/ClassTable.h"
#include "platform/objc/Message.h"
#include "platform/objc/WindowSystemHooks.h"

#include <type_traits>

namespace platform::objc {
namespace {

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

// An event a responder does not take goes to its next responder; the chain ends in nil.
void passToNextResponder(id self, SEL cmd, id event)
{
    static const SEL s_next = selector("nextResponder");
    id next = send<id>(self, s_next);
    if (next && respondsTo(next, cmd))
        send<void>(next, cmd, event);
}

// The stand-in's events come one at a time: the argument is the key event itself.
void interpretKeyEvents(id self, SEL, id event)
{
    hooks::interpretKeyEvents(self, event);
}

void registerResponder(ClassTable& table)
{
    Class cls = begin(table, "NSResponder", "NSObject");
    for (const char* name : {"mouseDown:", "mouseUp:", "mouseDragged:", "mouseMoved:", "mouseEntered:",
                             "mouseExited:", "rightMouseDown:", "rightMouseUp:", "rightMouseDragged:",
                             "otherMouseDown:", "otherMouseUp:", "otherMouseDragged:", "scrollWheel:",
                             "keyDown:", "keyUp:", "flagsChanged:", "cursorUpdate:"})
        addMethod(cls, name, &passToNextResponder);
    addMethod(cls, "interpretKeyEvents:", &interpretKeyEvents);
    addMethod(cls, "nextResponder", &nothing<id>);
    addMethod(cls, "acceptsFirstResponder", &answer<false>);
    addMethod(cls, "becomeFirstResponder", &answer<true>);
    addMethod(cls, "resignFirstResponder", &answer<true>);
    addMethod(cls, "performKeyEquivalent:", &answer<false, id>);
    addMethod(cls, "doCommandBySelector:", &nothing<void, SEL>);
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
    hooks::registerWindowSystemClasses(table);
    registerFoundationShells(table);
}

} // namespace platform::objc
