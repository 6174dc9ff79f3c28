#pragma once

#include "platform/objc/Types.h"

#include <cstdint>

namespace Qor::GP::OBJC {

// Instance variables read and written by name, looked up on the object's dynamic class (and
// its superclasses) each time. A missing variable, or one too small for the type asked for,
// reads as 0 or null and is not written.

platform::objc::id getIvarPtr(platform::objc::id object, const char* name);
void setIvarPtr(platform::objc::id object, const char* name, platform::objc::id value);
std::uint32_t getIvarUInt32(platform::objc::id object, const char* name);
void setIvarUInt32(platform::objc::id object, const char* name, std::uint32_t value);
float getIvarFloat(platform::objc::id object, const char* name);
void setIvarFloat(platform::objc::id object, const char* name, float value);

} // namespace Qor::GP::OBJC
