/*
 * Formats the MessageError texts that send and sendSuper throw, and answers whether an object's
 * class or a superclass has a method for a selector.
 */
#include "platform/objc/Message.h"

namespace platform::objc {
namespace DETAIL {

void throwUnrecognized(id self, SEL sel)
{
    // Example: "-[NSResponder keyDown:]: unrecognized selector sent to instance".
    throw MessageError(std::string("-[") + className(objectGetClass(self)) + " " + selectorName(sel) +
                       "]: unrecognized selector sent to instance");
}

void throwMismatch(id self, SEL sel, const Method& method, const std::string& called)
{
    throw MessageError(std::string("-[") + className(objectGetClass(self)) + " " + selectorName(sel) +
                       "]: sent as \"" + called + "\" to a method of type \"" + method.types + "\"");
}

} // namespace DETAIL

bool respondsTo(id self, SEL sel)
{
    // A nil receiver answers false without any lookup.
    return self && getInstanceMethod(objectGetClass(self), sel) != nullptr;
}

} // namespace platform::objc
