#pragma once

#include "platform/objc/Encoding.h"
#include "platform/objc/Runtime.h"
#include "platform/objc/Selector.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace platform::objc {

/// A message the receiver cannot take: an unknown selector, or a call whose C++ types do not
/// match the method's type encoding (calling through the wrong type would be undefined).
class MessageError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

/// Casts a method function to the untyped form the runtime stores.
template <typename R, typename... Args>
IMP toIMP(R (*fn)(id, SEL, Args...))
{
    return reinterpret_cast<IMP>(fn);
}

/// The encoding of a method function, for addMethod.
template <typename R, typename... Args>
const std::string& encodingOf(R (*)(id, SEL, Args...))
{
    return methodEncoding<R, Args...>();
}

/// Adds `fn` as the method `name`, its encoding taken from the function's own type.
template <typename R, typename... Args>
bool addMethod(Class cls, std::string_view name, R (*fn)(id, SEL, Args...))
{
    return addMethod(cls, selector(name), toIMP(fn), encodingOf(fn));
}

namespace DETAIL {

[[noreturn]] void throwUnrecognized(id self, SEL sel);
[[noreturn]] void throwMismatch(id self, SEL sel, const Method& method, const std::string& called);

template <typename R, typename... Args>
R call(const Method& method, id self, SEL sel, Args... args)
{
    const std::string& called = methodEncoding<R, Args...>();
    if (method.normalized != called)
        throwMismatch(self, sel, method, called);
    return reinterpret_cast<R (*)(id, SEL, Args...)>(method.imp)(self, sel, args...);
}

} // namespace DETAIL

/// Sends `sel` to `self` with the method found on its class or a superclass. A nil receiver
/// answers a value-initialised R.
template <typename R = void, typename... Args>
R send(id self, SEL sel, Args... args)
{
    if (!self) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    const Method* method = getInstanceMethod(objectGetClass(self), sel);
    if (!method)
        DETAIL::throwUnrecognized(self, sel);
    return DETAIL::call<R>(*method, self, sel, args...);
}

/// The super call made from a method installed on `implementingClass`: the search starts at
/// that class's superclass, whatever the receiver's dynamic class.
template <typename R = void, typename... Args>
R sendSuper(id self, Class implementingClass, SEL sel, Args... args)
{
    if (!self) {
        if constexpr (std::is_void_v<R>)
            return;
        else
            return R{};
    }
    const Method* method = getInstanceMethod(superclass(implementingClass), sel);
    if (!method)
        DETAIL::throwUnrecognized(self, sel);
    return DETAIL::call<R>(*method, self, sel, args...);
}

/// True when an instance of the object's class answers `sel`.
bool respondsTo(id self, SEL sel);

} // namespace platform::objc
