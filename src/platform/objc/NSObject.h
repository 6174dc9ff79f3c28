#pragma once

#include "platform/objc/Message.h"

#include <cstdint>

namespace platform::objc {

/// The root class. Its instances answer init, dealloc, retain, release, autorelease,
/// retainCount, class, respondsToSelector:, isKindOfClass:, isMemberOfClass:,
/// conformsToProtocol:, performSelector: (with none, one or two objects),
/// performSelector:withObject:afterDelay: (the calling thread's run loop, default mode) and
/// performSelectorOnMainThread:withObject:waitUntilDone: (the main run loop, common modes).
Class nsObjectClass();

/// The class method alloc: a zero-filled instance holding one reference, not yet initialised.
id alloc(Class cls);
/// Message shorthands; each does nothing with nil.
id retain(id object);
void release(id object);
/// Hands one reference to the innermost AutoreleasePool of the calling thread.
id autorelease(id object);
std::uint64_t retainCount(id object);

bool isKindOf(id object, Class cls);
bool conformsTo(id object, Protocol* protocol);

/// Holds one reference to an object and releases it when destroyed.
class StrongRef {
public:
    StrongRef() = default;
    /// Takes over a reference the caller owns (from alloc or a retain).
    static StrongRef adopt(id object);
    /// Takes a new reference.
    static StrongRef retained(id object);

    StrongRef(const StrongRef& other);
    StrongRef(StrongRef&& other) noexcept;
    StrongRef& operator=(StrongRef other) noexcept;
    ~StrongRef();

    id get() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }
    /// Gives the reference back to the caller.
    [[nodiscard]] id detach();

private:
    explicit StrongRef(id object) : m_object(object) {}
    id m_object = nullptr;
};

/// Collects autoreleased objects of the calling thread and releases them when it ends.
/// Pools nest; an object goes to the innermost one.
class AutoreleasePool {
public:
    AutoreleasePool();
    ~AutoreleasePool();
    AutoreleasePool(const AutoreleasePool&) = delete;
    AutoreleasePool& operator=(const AutoreleasePool&) = delete;

    /// Releases what every open pool of this thread holds, innermost first; the pools stay
    /// open. For a process about to exit from inside its pools: exit ends the thread's storage
    /// before the static objects, so nothing may be left for them to release.
    static void drainAll();
};

} // namespace platform::objc
