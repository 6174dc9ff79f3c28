#pragma once

// Internal to the stand-in: the C++ state behind an object of one of its base classes. Each
// base class has one pointer-wide instance variable, named by its state type's kIvar, holding
// its state, made on first use (so a subclass whose initialiser skips the base's still works)
// and deleted by the base's dealloc. The names differ per base class, so an object of another
// class has no such variable and gets no state.

#include "platform/objc/Message.h"
#include "platform/objc/Runtime.h"

#include <memory>

namespace platform::appkit::DETAIL {

/// Adds the state variable of T to a class being built.
template <class T>
bool addStateIvar(objc::Class cls)
{
    return objc::addIvar(cls, T::kIvar, sizeof(void*), 3, "^v");
}

/// The state of `self` as an instance of a base class whose state type is T; null for nil
/// and for objects of other classes.
template <class T>
T* stateOf(objc::id self)
{
    if (!self)
        return nullptr;
    const objc::Ivar* ivar = objc::getInstanceVariable(objc::objectGetClass(self), T::kIvar);
    if (!ivar)
        return nullptr;
    auto** slot = static_cast<T**>(objc::ivarAddress(self, *ivar));
    if (!*slot)
        *slot = new T(); // NOLINT: owned by the object, deleted by dropState in its dealloc
    return *slot;
}

/// The state of `self`, or for nil and other objects a blank state that is reset on every
/// such call, so that functions given nil read defaults and their writes go nowhere.
template <class T>
T& stateOrBlank(objc::id self)
{
    static T s_blank;
    if (T* s = stateOf<T>(self))
        return *s;
    s_blank = T{};
    return s_blank;
}

/// True when `self` already has a state (without making one).
template <class T>
bool hasState(objc::id self)
{
    if (!self)
        return false;
    const objc::Ivar* ivar = objc::getInstanceVariable(objc::objectGetClass(self), T::kIvar);
    return ivar && *static_cast<void**>(objc::ivarAddress(self, *ivar)) != nullptr;
}

/// Deletes the state; the base class's dealloc calls it before the root's.
template <class T>
void dropState(objc::id self)
{
    const objc::Ivar* ivar = objc::getInstanceVariable(objc::objectGetClass(self), T::kIvar);
    if (!ivar)
        return;
    auto** slot = static_cast<T**>(objc::ivarAddress(self, *ivar));
    std::unique_ptr<T> owned(*slot);
    *slot = nullptr;
}

} // namespace platform::appkit::DETAIL
