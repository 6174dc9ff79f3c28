/*
 * Builds the root class NSObject from free functions, and provides message shorthands, a reference
 * holder and nested autorelease pools. registerRootClass installs the root methods on a class
 * being built, registers it and stores it for nsObjectClass. Each object's header holds its
 * reference count, and the release that drops it from one to zero sends dealloc, which frees the
 * memory. autorelease appends to the calling thread's innermost pool, and that pool's destructor
 * releases what it collected.
 */
#include "platform/objc/NSObject.h"

#include "platform/cf/RunLoop.h"
#include "platform/objc/ClassTable.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <future>
#include <utility>
#include <vector>

namespace platform::objc {
namespace {

// Set by registerRootClass; null until the class table has been built.
Class& rootClass()
{
    static Class s_class = nullptr;
    return s_class;
}

// One vector per open AutoreleasePool on this thread, outermost first; back() is the innermost
// pool.
std::vector<std::vector<id>>& poolStack()
{
    thread_local std::vector<std::vector<id>> t_pools;
    return t_pools;
}

id rootInit(id self, SEL)
{
    return self;
}

void rootDealloc(id self, SEL)
{
    destroyInstance(self);
}

id rootRetain(id self, SEL)
{
    self->refCount.fetch_add(1, std::memory_order_relaxed);
    return self;
}

void rootRelease(id self, SEL)
{
    // fetch_sub returns the count before the decrement, so 1 means this call dropped the last
    // reference; acq_rel makes writes made under earlier references visible to dealloc.
    if (self->refCount.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        static const SEL s_dealloc = selector("dealloc");
        send<void>(self, s_dealloc);
    }
}

id rootAutorelease(id self, SEL)
{
    auto& pools = poolStack();
    if (pools.empty()) {
        // With no pool, nothing will ever release this reference, so it is reported and left
        // outstanding.
        std::fprintf(stderr, "*** object %p of class %s autoreleased with no pool in place - just leaking\n",
                     static_cast<void*>(self), className(objectGetClass(self)));
        return self;
    }
    pools.back().push_back(self);
    return self;
}

unsigned long rootRetainCount(id self, SEL)
{
    return static_cast<unsigned long>(self->refCount.load(std::memory_order_relaxed));
}

Class rootClassOf(id self, SEL)
{
    return objectGetClass(self);
}

bool rootRespondsTo(id self, SEL, SEL query)
{
    return respondsTo(self, query);
}

bool rootIsKindOf(id self, SEL, Class cls)
{
    return isSubclassOf(objectGetClass(self), cls);
}

bool rootIsMemberOf(id self, SEL, Class cls)
{
    return objectGetClass(self) == cls;
}

bool rootConformsTo(id self, SEL, Protocol* protocol)
{
    return classConformsTo(objectGetClass(self), protocol);
}

// performSelector: calls methods that take only objects and return an object or nothing.
template <typename... Objects>
id performNow(id self, SEL sel, Objects... objects)
{
    // The lookup searches superclasses; an unknown selector throws instead of answering nil.
    const Method* method = getInstanceMethod(objectGetClass(self), sel);
    if (!method)
        DETAIL::throwUnrecognized(self, sel);
    // A method whose normalized encoding matches a void return with these object arguments is
    // called as void and answers nil; any other is called as returning an object.
    if (method->normalized == methodEncoding<void, Objects...>()) {
        DETAIL::call<void>(*method, self, sel, objects...);
        return nullptr;
    }
    return DETAIL::call<id>(*method, self, sel, objects...);
}

id rootPerform0(id self, SEL, SEL sel)
{
    return performNow(self, sel);
}

id rootPerform1(id self, SEL, SEL sel, id object)
{
    return performNow(self, sel, object);
}

id rootPerform2(id self, SEL, SEL sel, id first, id second)
{
    return performNow(self, sel, first, second);
}

void rootPerformAfterDelay(id self, SEL, SEL sel, id object, double seconds)
{
    // Seconds become whole milliseconds, rounded: 1.5 gives 1500 ms and 0.0004 gives 0; NaN,
    // infinities and negatives also give 0.
    const auto delay = std::chrono::milliseconds(
        std::isfinite(seconds) && seconds > 0 ? static_cast<std::int64_t>(std::llround(seconds * 1000.0)) : 0);
    // The receiver and the argument stay alive until the call has run or been dropped.
    cf::RunLoop::current().performAfter(
        delay, [target = StrongRef::retained(self), sel, argument = StrongRef::retained(object)] {
            performNow(target.get(), sel, argument.get());
        });
}

void rootPerformOnMainThread(id self, SEL, SEL sel, id object, bool waitUntilDone)
{
    cf::RunLoop& mainLoop = cf::RunLoop::main();
    // Posting and then waiting on the main thread would block the very loop that has to run the
    // call, so the call runs here directly.
    if (waitUntilDone && cf::RunLoop::isMainThread()) {
        performNow(self, sel, object);
        return;
    }
    // The promise carries either completion or the thrown exception back; finished.get() rethrows
    // it on this thread, and without waiting the outcome is dropped.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    mainLoop.post([target = StrongRef::retained(self), sel, argument = StrongRef::retained(object), done] {
        try {
            performNow(target.get(), sel, argument.get());
            done->set_value();
        } catch (...) {
            done->set_exception(std::current_exception());
        }
    });
    if (waitUntilDone)
        finished.get();
}

} // namespace

void registerRootClass(ClassTable& table)
{
    // A null superclass makes this a root class; methods and the protocol can be added only before
    // registerClassPair below.
    Class cls = table.allocateClassPair(nullptr, "NSObject");
    addProtocol(cls, table.getProtocol("NSObject"));
    addMethod(cls, "init", &rootInit);
    addMethod(cls, "dealloc", &rootDealloc);
    addMethod(cls, "retain", &rootRetain);
    addMethod(cls, "release", &rootRelease);
    addMethod(cls, "autorelease", &rootAutorelease);
    addMethod(cls, "retainCount", &rootRetainCount);
    addMethod(cls, "class", &rootClassOf);
    addMethod(cls, "respondsToSelector:", &rootRespondsTo);
    addMethod(cls, "isKindOfClass:", &rootIsKindOf);
    addMethod(cls, "isMemberOfClass:", &rootIsMemberOf);
    addMethod(cls, "conformsToProtocol:", &rootConformsTo);
    addMethod(cls, "performSelector:", &rootPerform0);
    addMethod(cls, "performSelector:withObject:", &rootPerform1);
    addMethod(cls, "performSelector:withObject:withObject:", &rootPerform2);
    addMethod(cls, "performSelector:withObject:afterDelay:", &rootPerformAfterDelay);
    addMethod(cls, "performSelectorOnMainThread:withObject:waitUntilDone:", &rootPerformOnMainThread);
    table.registerClassPair(cls);
    rootClass() = cls;
}

Class nsObjectClass()
{
    // Touching the table first ensures it has been built, with NSObject in it, before rootClass()
    // is read.
    ClassTable::instance();
    return rootClass();
}

id alloc(Class cls)
{
    return createInstance(cls);
}

id retain(id object)
{
    static const SEL s_sel = selector("retain");
    return send<id>(object, s_sel);
}

void release(id object)
{
    static const SEL s_sel = selector("release");
    send<void>(object, s_sel);
}

id autorelease(id object)
{
    static const SEL s_sel = selector("autorelease");
    return send<id>(object, s_sel);
}

std::uint64_t retainCount(id object)
{
    static const SEL s_sel = selector("retainCount");
    return send<unsigned long>(object, s_sel);
}

bool isKindOf(id object, Class cls)
{
    // nil belongs to no class, so it answers false.
    return object && isSubclassOf(objectGetClass(object), cls);
}

bool conformsTo(id object, Protocol* protocol)
{
    return object && classConformsTo(objectGetClass(object), protocol);
}

// --- StrongRef

StrongRef StrongRef::adopt(id object)
{
    return StrongRef(object);
}

StrongRef StrongRef::retained(id object)
{
    return StrongRef(retain(object));
}

StrongRef::StrongRef(const StrongRef& other) : m_object(retain(other.m_object)) {}

StrongRef::StrongRef(StrongRef&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}

// Taking the argument by value serves both copy and move assignment; the old object ends up in
// `other`, which releases it when destroyed.
StrongRef& StrongRef::operator=(StrongRef other) noexcept
{
    std::swap(m_object, other.m_object);
    return *this;
}

StrongRef::~StrongRef()
{
    release(m_object);
}

id StrongRef::detach()
{
    return std::exchange(m_object, nullptr);
}

// --- AutoreleasePool

AutoreleasePool::AutoreleasePool()
{
    poolStack().emplace_back();
}

AutoreleasePool::~AutoreleasePool()
{
    auto& pools = poolStack();
    // A dealloc may autorelease into this same pool: drain until it stays empty.
    while (!pools.back().empty()) {
        std::vector<id> objects;
        // Swapping the list out lets releases append to the pool without invalidating this loop.
        objects.swap(pools.back());
        for (id object : objects)
            release(object);
    }
    // Pops the innermost entry, which is this pool's when pools end in the reverse order they
    // began.
    pools.pop_back();
}

void AutoreleasePool::drainAll()
{
    auto& pools = poolStack();
    // By index: a dealloc may open a pool of its own and move the stack.
    for (std::size_t i = pools.size(); i-- > 0;) {
        // The bound is checked on every pass because releases run dealloc code that can change the
        // stack.
        while (i < pools.size() && !pools[i].empty()) {
            std::vector<id> objects;
            objects.swap(pools[i]);
            for (id object : objects)
                release(object);
        }
    }
}

} // namespace platform::objc
