/*
 * Reads and writes Objective-C instance variables by name. variable looks the variable up on the
 * object's class. It gives its address only when it exists and is at least as large as the asked
 * type. load and store copy bytes through that address, and each public getter and setter wraps
 * one of them for one type.
 */
#include "gp/ObjCIvars.h"

#include "platform/objc/Runtime.h"

#include <cstring>

namespace Qor::GP::OBJC {
namespace {

namespace objc = platform::objc;

// The address of a variable of at least `size` bytes, or null.
void* variable(objc::id object, const char* name, std::size_t size)
{
    if (!object || !name)
        return nullptr;
    const objc::Ivar* ivar = objc::getInstanceVariable(objc::objectGetClass(object), name);
    // Example: asking for a uint32_t from a 2-byte variable fails here; a larger variable passes,
    // and only its first sizeof(T) bytes are touched.
    if (!ivar || ivar->size < size)
        return nullptr;
    return objc::ivarAddress(object, *ivar);
}

template <typename T>
T load(objc::id object, const char* name)
{
    // Value-initialised so a failed lookup reads as 0 or null.
    T value{};
    if (void* where = variable(object, name, sizeof(T)))
        std::memcpy(&value, where, sizeof(T));
    return value;
}

template <typename T>
void store(objc::id object, const char* name, T value)
{
    // A failed lookup writes nothing.
    if (void* where = variable(object, name, sizeof(T)))
        std::memcpy(where, &value, sizeof(T));
}

} // namespace

objc::id getIvarPtr(objc::id object, const char* name)
{
    return load<objc::id>(object, name);
}

void setIvarPtr(objc::id object, const char* name, objc::id value)
{
    store(object, name, value);
}

std::uint32_t getIvarUInt32(objc::id object, const char* name)
{
    return load<std::uint32_t>(object, name);
}

void setIvarUInt32(objc::id object, const char* name, std::uint32_t value)
{
    store(object, name, value);
}

float getIvarFloat(objc::id object, const char* name)
{
    return load<float>(object, name);
}

void setIvarFloat(objc::id object, const char* name, float value)
{
    store(object, name, value);
}

} // namespace Qor::GP::OBJC
