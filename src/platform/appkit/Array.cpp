/*
 * Implements the run-time class "NSArray". registerArrayClass builds it with a state ivar and
 * three methods whose implementations forward to the static Array functions, so messages and C++
 * calls read the same state. create allocates an object, fills its state with retained references
 * in the given order, and autoreleases it. dealloc drops the state, and with it the references,
 * before the superclass's dealloc runs.
 */
#include "platform/appkit/Array.h"

#include "platform/appkit/ClassRegistry.h"
#include "platform/appkit/ObjectState.h"
#include "platform/objc/ClassTable.h"
#include "platform/objc/NSObject.h"

namespace platform::appkit {
namespace {

struct tArrayState {
    static constexpr const char* kIvar = "_arrayState";
    std::vector<objc::StrongRef> objects;
};

void arrayDealloc(objc::id self, objc::SEL cmd)
{
    // The state goes first; the super dealloc that follows must not find it still holding objects.
    DETAIL::dropState<tArrayState>(self);
    objc::sendSuper<void>(self, DETAIL::baseClasses().array, cmd);
}

NSUInteger arrayCount(objc::id self, objc::SEL)
{
    return Array::count(self);
}

objc::id arrayObjectAtIndex(objc::id self, objc::SEL, NSUInteger index)
{
    return Array::objectAtIndex(self, index);
}

} // namespace

objc::id Array::create(const std::vector<objc::id>& objects)
{
    // Only alloc, no init: the state is filled directly through stateOf.
    objc::id array = objc::alloc(DETAIL::baseClasses().array);
    tArrayState* s = DETAIL::stateOf<tArrayState>(array);
    for (objc::id object : objects)
        s->objects.push_back(objc::StrongRef::retained(object));
    // Autoreleased, so the caller does not own the array and an autorelease pool must be in place.
    return objc::autorelease(array);
}

NSUInteger Array::count(objc::id array)
{
    const tArrayState* s = DETAIL::stateOf<tArrayState>(array);
    return s ? s->objects.size() : 0;
}

objc::id Array::objectAtIndex(objc::id array, NSUInteger index)
{
    const tArrayState* s = DETAIL::stateOf<tArrayState>(array);
    // An index at or past the end gives nil, as does a missing state; with three objects, index 3
    // answers nil.
    return s && index < s->objects.size() ? s->objects[index].get() : nullptr;
}

namespace DETAIL {

objc::Class registerArrayClass(objc::ClassTable& table)
{
    // Ivar and methods must be added between allocateClassPair and registerClassPair.
    objc::Class cls = table.allocateClassPair(table.getClass("NSObject"), "NSArray");
    addStateIvar<tArrayState>(cls);
    objc::addMethod(cls, "dealloc", &arrayDealloc);
    objc::addMethod(cls, "count", &arrayCount);
    objc::addMethod(cls, "objectAtIndex:", &arrayObjectAtIndex);
    table.registerClassPair(cls);
    return cls;
}

} // namespace DETAIL
} // namespace platform::appkit
