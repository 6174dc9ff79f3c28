/*
 * Subclasses the AppKit application class at run time and overrides only sendEvent:. A key-up with
 * Command goes straight to the key window, or is dropped when there is none; any other event goes
 * to the superclass. standaloneApplicationClass builds the class once.
 */
#include "updater/CocoaStandaloneApplication.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Event.h"
#include "platform/objc/NSObject.h"

namespace Qor::COCOA {
namespace {

namespace appkit = platform::appkit;
namespace objc = platform::objc;

void applicationSendEvent(objc::id self, objc::SEL cmd, objc::id event)
{
    const appkit::EventRecord& record = appkit::Event::record(event);
    // The modifier test is a bit test, so other modifiers held with Command still match.
    if (record.type == appkit::EventType::KeyUp && (record.modifierFlags & appkit::EventModifierFlags::Command)) {
        if (objc::id keyWindow = appkit::Application::keyWindow())
            objc::send<void>(keyWindow, objc::selector("sendEvent:"), event);
        // Returns without the superclass even when there is no key window.
        return;
    }
    objc::sendSuper<void>(self, standaloneApplicationClass(), cmd, event);
}

objc::Class buildClass()
{
    objc::Class cls = objc::allocateClassPair(appkit::Application::baseClass(), "QorCocoaStandaloneApplication");
    objc::addMethod(cls, "sendEvent:", &applicationSendEvent);
    objc::registerClassPair(cls);
    return cls;
}

} // namespace

objc::Class standaloneApplicationClass()
{
    static const objc::Class s_class = buildClass();
    return s_class;
}

} // namespace Qor::COCOA
