/*
 * Implements the run-time class "NSAttributedString" as a holder of one CFString. create gives
 * every new object a retained text, or an empty one when passed null. The state's destructor
 * releases that text when dealloc drops the state, and the message implementations forward to the
 * static functions that read it.
 */
#include "platform/appkit/AttributedString.h"

#include "platform/appkit/ClassRegistry.h"
#include "platform/appkit/ObjectState.h"
#include "platform/objc/ClassTable.h"
#include "platform/objc/NSObject.h"

namespace platform::appkit {
namespace {

struct tAttributedStringState {
    static constexpr const char* kIvar = "_attributedStringState";
    tAttributedStringState() = default;
    // Balances the reference taken in create, whether that came from the retain or from
    // createEmpty.
    ~tAttributedStringState() { cf::CFRelease(text); }
    // Copying is deleted because two copies would release the same string twice.
    tAttributedStringState(const tAttributedStringState&) = delete;
    tAttributedStringState& operator=(const tAttributedStringState&) = delete;
    cf::CFStringRef text = nullptr;
};

void attributedDealloc(objc::id self, objc::SEL cmd)
{
    DETAIL::dropState<tAttributedStringState>(self);
    objc::sendSuper<void>(self, DETAIL::baseClasses().attributedString, cmd);
}

cf::CFStringRef attributedStringMethod(objc::id self, objc::SEL)
{
    return AttributedString::string(self);
}

NSUInteger attributedLength(objc::id self, objc::SEL)
{
    return AttributedString::length(self);
}

} // namespace

objc::id AttributedString::create(cf::CFStringRef text)
{
    objc::id attributed = objc::alloc(DETAIL::baseClasses().attributedString);
    tAttributedStringState* s = DETAIL::stateOf<tAttributedStringState>(attributed);
    // The retain is paired with the destructor's release; the caller keeps its own reference.
    if (text)
        text->retain();
    // createEmpty's result is already owned, so it gets no extra retain.
    s->text = text ? text : cf::String::createEmpty();
    return objc::autorelease(attributed);
}

cf::CFStringRef AttributedString::string(objc::id attributed)
{
    const tAttributedStringState* s = DETAIL::stateOf<tAttributedStringState>(attributed);
    return s ? s->text : nullptr;
}

NSUInteger AttributedString::length(objc::id attributed)
{
    // Goes through string, so nil or an object without this state answers 0 instead of failing.
    const cf::CFStringRef text = string(attributed);
    return text ? text->length() : 0;
}

namespace DETAIL {

objc::Class registerAttributedStringClass(objc::ClassTable& table)
{
    objc::Class cls = table.allocateClassPair(table.getClass("NSObject"), "NSAttributedString");
    addStateIvar<tAttributedStringState>(cls);
    objc::addMethod(cls, "dealloc", &attributedDealloc);
    objc::addMethod(cls, "string", &attributedStringMethod);
    objc::addMethod(cls, "length", &attributedLength);
    table.registerClassPair(cls);
    return cls;
}

} // namespace DETAIL
} // namespace platform::appkit
