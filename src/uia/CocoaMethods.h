#pragma once

#include "gp/ClassFactory.h"
#include "platform/objc/Message.h"

namespace Qor::UIA::COCOA {

/// Adds a method whose type encoding comes from the function's own type.
template <typename R, typename... Args>
bool addTypedMethod(GP::OBJC::ClassFactory& factory, const char* name,
                    R (*fn)(platform::objc::id, platform::objc::SEL, Args...))
{
    return factory.addMethod(platform::objc::selector(name), platform::objc::toIMP(fn),
                             platform::objc::encodingOf(fn).c_str());
}

/// Overrides an inherited method.
template <typename R, typename... Args>
bool overrideMethod(GP::OBJC::ClassFactory& factory, const char* name,
                    R (*fn)(platform::objc::id, platform::objc::SEL, Args...))
{
    return factory.addMethodByLookup(platform::objc::selector(name), platform::objc::toIMP(fn));
}

} // namespace Qor::UIA::COCOA
