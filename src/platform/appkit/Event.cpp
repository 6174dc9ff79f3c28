/*
 * Defines the run-time class "NSEvent", whose objects carry an EventRecord in a state ivar, along
 * with the class-level input state. create allocates an instance, fills its record and
 * autoreleases it. The registered methods type, modifierFlags and locationInWindow read that
 * record through Event::record. The pressed-button bits live in a function-local static here,
 * while the modifier flags are kept by keyboard::ModifierFlags.
 */
#include "platform/appkit/Event.h"

#include "platform/appkit/ClassRegistry.h"
#include "platform/appkit/ObjectState.h"
#include "platform/appkit/WindowRegistry.h"
#include "platform/keyboard/ModifierFlags.h"
#include "platform/objc/ClassTable.h"
#include "platform/objc/NSObject.h"

namespace platform::appkit {
namespace {

struct tEventState {
    static constexpr const char* kIvar = "_eventState";
    EventRecord record;
};

NSUInteger& buttonState()
{
    static NSUInteger s_buttons = 0;
    return s_buttons;
}

void eventDealloc(objc::id self, objc::SEL cmd)
{
    // The record state is dropped before dealloc is passed on to the base class, which must come
    // last because the object is gone after it.
    DETAIL::dropState<tEventState>(self);
    objc::sendSuper<void>(self, DETAIL::baseClasses().event, cmd);
}

NSUInteger eventType(objc::id self, objc::SEL)
{
    return NSUInteger(Event::record(self).type);
}

NSUInteger eventModifierFlags(objc::id self, objc::SEL)
{
    return Event::record(self).modifierFlags;
}

NSPoint eventLocation(objc::id self, objc::SEL)
{
    return Event::record(self).locationInWindow;
}

} // namespace

objc::id Event::create(const EventRecord& record)
{
    objc::id event = objc::alloc(DETAIL::baseClasses().event);
    // The state is used unchecked here because the object was just allocated from the event class,
    // unlike in record(), which may be given any object.
    DETAIL::stateOf<tEventState>(event)->record = record;
    return objc::autorelease(event);
}

const EventRecord& Event::record(objc::id event)
{
    static const EventRecord s_empty;
    tEventState* s = DETAIL::stateOf<tEventState>(event);
    // The static empty record lets callers read nil or foreign objects without checks: type() then
    // gives MouseMoved and window() looks up window number 0.
    return s ? s->record : s_empty;
}

objc::id Event::window(objc::id event)
{
    return WindowRegistry::instance().windowWithNumber(record(event).windowNumber);
}

NSUInteger Event::currentModifierFlags()
{
    return keyboard::ModifierFlags::current();
}

void Event::setCurrentModifierFlags(NSUInteger flags)
{
    // Narrowed to 32 bits for the keyboard store; every EventModifierFlags bit, up to Function at
    // bit 23, fits, so none are lost.
    keyboard::ModifierFlags::setCurrent(std::uint32_t(flags));
}

NSUInteger Event::pressedMouseButtons()
{
    return buttonState();
}

void Event::setPressedMouseButtons(NSUInteger buttons)
{
    buttonState() = buttons;
}

namespace DETAIL {

objc::Class registerEventClass(objc::ClassTable& table)
{
    // The ivar and methods are added between allocateClassPair and registerClassPair, as the
    // Objective-C runtime requires for ivars.
    objc::Class cls = table.allocateClassPair(table.getClass("NSObject"), "NSEvent");
    addStateIvar<tEventState>(cls);
    objc::addMethod(cls, "dealloc", &eventDealloc);
    objc::addMethod(cls, "type", &eventType);
    objc::addMethod(cls, "modifierFlags", &eventModifierFlags);
    objc::addMethod(cls, "locationInWindow", &eventLocation);
    table.registerClassPair(cls);
    return cls;
}

} // namespace DETAIL
} // namespace platform::appkit
