/*
 * Tests the Objective-C runtime layer. Two classes are built at suite start: RtBase under NSObject
 * with init, dealloc and three test methods, and RtDerived under it, overriding init and dealloc.
 * Each method writes to g_trace, so the tests can check the order of calls through super, dealloc
 * on the last release, autorelease pool draining, and immediate and deferred performSelector. send
 * checks each call against the method's type encoding and throws MessageError when the types do
 * not match or the selector is unknown. Messages to nil answer zero.
 */
#include "platform/objc/NSObject.h"

#include "platform/Clock.h"
#include "platform/cf/RunLoop.h"
#include "platform/foundation/NSGeometry.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

using namespace platform::objc;
using platform::foundation::NSRect;

// Cleared before each test, and again within tests, so that each check sees only the calls it
// caused.
std::vector<std::string> g_trace;

Class g_base = nullptr;    // RtBase : NSObject
Class g_derived = nullptr; // RtDerived : RtBase

// Super goes through g_base, the class that owns this method, not through the object's class.
// Going through a RtDerived object's class would send init straight back here.
id baseInit(id self, SEL cmd)
{
    g_trace.push_back("base init");
    return sendSuper<id>(self, g_base, cmd);
}

id derivedInit(id self, SEL cmd)
{
    g_trace.push_back("derived init");
    return sendSuper<id>(self, g_derived, cmd);
}

void baseDealloc(id self, SEL cmd)
{
    g_trace.push_back("base dealloc");
    sendSuper<void>(self, g_base, cmd);
}

void derivedDealloc(id self, SEL cmd)
{
    g_trace.push_back("derived dealloc");
    sendSuper<void>(self, g_derived, cmd);
}

void basePoke(id, SEL, id argument)
{
    g_trace.push_back(argument ? "poke with object" : "poke");
}

// Returns second when first is the receiver itself; otherwise first.
id baseEcho(id self, SEL, id first, id second)
{
    g_trace.push_back("echo");
    return first == self ? second : first;
}

double baseArea(id, SEL, NSRect rect)
{
    return rect.size.width * rect.size.height;
}

// The method's type encoding is worked out from the function's own signature, which is what send
// checks its calls against later. An ASSERT failure here returns only from install.
template <typename R, typename... Args>
void install(Class cls, const char* name, R (*fn)(id, SEL, Args...))
{
    ASSERT_TRUE(addMethod(cls, selector(name), toIMP(fn), encodingOf(fn))) << name;
}

class ObjcRuntime : public ::testing::Test {
protected:
    // Methods and the protocol are added before each class is registered, and RtBase is registered
    // before RtDerived is made from it.
    static void SetUpTestSuite()
    {
        g_base = allocateClassPair(nsObjectClass(), "RtBase");
        install(g_base, "init", &baseInit);
        install(g_base, "dealloc", &baseDealloc);
        install(g_base, "poke:", &basePoke);
        install(g_base, "echo:and:", &baseEcho);
        install(g_base, "area:", &baseArea);
        ASSERT_TRUE(addProtocol(g_base, getProtocol("NSDraggingSource")));
        ASSERT_TRUE(registerClassPair(g_base));
        g_derived = allocateClassPair(g_base, "RtDerived");
        install(g_derived, "init", &derivedInit);
        install(g_derived, "dealloc", &derivedDealloc);
        ASSERT_TRUE(registerClassPair(g_derived));
    }
    void SetUp() override { g_trace.clear(); }

    // Returns the object from init with one reference, which the caller must release or adopt.
    static id make(Class cls) { return send<id>(alloc(cls), selector("init")); }
};

TEST_F(ObjcRuntime, SuperCallsResolveThroughTheImplementingClass)
{
    id object = make(g_derived);
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"derived init", "base init"}));
    g_trace.clear();
    // The only reference is released, so dealloc runs through both classes, the derived one first.
    release(object);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"derived dealloc", "base dealloc"}));
}

TEST_F(ObjcRuntime, MessagesToNilAnswerZero)
{
    EXPECT_EQ(send<id>(nullptr, selector("init")), nullptr);
    EXPECT_EQ(send<double>(nullptr, selector("area:"), NSRect{{0, 0}, {2, 3}}), 0.0);
    // Even a struct-returning message to nil answers an all-zero value; release and respondsTo
    // accept nil too.
    EXPECT_EQ(send<NSRect>(nullptr, selector("frame")), NSRect{});
    send<void>(nullptr, selector("anything"));
    release(nullptr);
    EXPECT_FALSE(respondsTo(nullptr, selector("init")));
}

TEST_F(ObjcRuntime, WrongTypesAndUnknownSelectorsAreRefused)
{
    StrongRef object = StrongRef::adopt(make(g_base));
    EXPECT_EQ(send<double>(object.get(), selector("area:"), NSRect{{0, 0}, {2, 3}}), 6.0);
    struct tCase {
        const char* what;
        std::function<void()> call;
    };
    // Each call breaks the target's encoding in a different way: a wrong argument type, a wrong
    // return type, too few arguments, an unknown selector, or performing a method that does not
    // take and return objects.
    const std::vector<tCase> cases{
        {"float for a rect", [&] { send<double>(object.get(), selector("area:"), 2.0f); }},
        {"wrong return type", [&] { send<int>(object.get(), selector("area:"), NSRect{}); }},
        {"missing argument", [&] { send<void>(object.get(), selector("poke:")); }},
        {"unknown selector", [&] { send<void>(object.get(), selector("noSuchThing")); }},
        {"perform of a rect method", [&] {
             send<id>(object.get(), selector("performSelector:withObject:"), selector("area:"), id{});
         }},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(c.call(), MessageError);
    }
}

TEST_F(ObjcRuntime, QueriesWalkTheClassChain)
{
    StrongRef object = StrongRef::adopt(make(g_derived));
    id raw = object.get();
    EXPECT_TRUE(send<bool>(raw, selector("respondsToSelector:"), selector("poke:")));
    EXPECT_FALSE(send<bool>(raw, selector("respondsToSelector:"), selector("noSuchThing")));
    EXPECT_TRUE(send<bool>(raw, selector("isKindOfClass:"), g_base));
    EXPECT_TRUE(send<bool>(raw, selector("isKindOfClass:"), nsObjectClass()));
    EXPECT_FALSE(send<bool>(raw, selector("isKindOfClass:"), getClass("NSView")));
    // isMemberOfClass matches only the exact class, while isKindOfClass walks up to NSObject.
    EXPECT_FALSE(send<bool>(raw, selector("isMemberOfClass:"), g_base));
    // RtDerived conforms because RtBase added the protocol.
    EXPECT_TRUE(send<bool>(raw, selector("conformsToProtocol:"), getProtocol("NSDraggingSource")));
    EXPECT_FALSE(conformsTo(raw, getProtocol("NSPasteboardWriting")));
    EXPECT_EQ(send<Class>(raw, selector("class")), g_derived);
    StrongRef panel = StrongRef::adopt(make(getClass("NSPanel")));
    EXPECT_TRUE(isKindOf(panel.get(), getClass("NSWindow")));
    EXPECT_FALSE(isKindOf(nullptr, nsObjectClass()));
}

TEST_F(ObjcRuntime, BaseClassesAnswerTheirMethods)
{
    for (const char* name : {"NSObject", "NSResponder", "NSView", "NSWindow", "NSPanel", "NSMenu",
                             "NSMenuItem", "NSApplication", "NSTimer", "NSNotification"}) {
        SCOPED_TRACE(name);
        ASSERT_NE(getClass(name), nullptr);
    }
    EXPECT_TRUE(isSubclassOf(getClass("NSPanel"), getClass("NSWindow")));
    EXPECT_TRUE(isSubclassOf(getClass("NSView"), getClass("NSResponder")));
    StrongRef view = StrongRef::adopt(
        send<id>(alloc(getClass("NSView")), selector("initWithFrame:"), NSRect{{1, 2}, {3, 4}}));
    ASSERT_TRUE(view);
    EXPECT_TRUE(respondsTo(view.get(), selector("mouseDown:")));
    // A plain NSView does not report itself flipped, and drawRect: with an empty rect can be sent
    // without error.
    EXPECT_FALSE(send<bool>(view.get(), selector("isFlipped")));
    send<void>(view.get(), selector("drawRect:"), NSRect{});
}

TEST_F(ObjcRuntime, ReferencesAndAutoreleasePools)
{
    id object = make(g_derived);
    EXPECT_EQ(retainCount(object), 1u);
    {
        // retained adds one reference and copying a StrongRef adds another, so the count is 3;
        // both are given back at the end of the block.
        StrongRef copy = StrongRef::retained(object);
        StrongRef second = copy;
        EXPECT_EQ(retainCount(object), 3u);
    }
    EXPECT_EQ(retainCount(object), 1u);
    g_trace.clear();
    {
        AutoreleasePool outer;
        {
            AutoreleasePool inner;
            // The inner pool holds two pending releases: one for the extra retain here and one for
            // make's reference. Dealloc therefore runs only when the inner pool drains.
            autorelease(retain(object));
            autorelease(object);
            EXPECT_TRUE(g_trace.empty());
        }
        EXPECT_EQ(g_trace, (std::vector<std::string>{"derived dealloc", "base dealloc"}));
    }
}

TEST_F(ObjcRuntime, PerformSelectorNowAndLater)
{
    StrongRef object = StrongRef::adopt(make(g_base));
    StrongRef other = StrongRef::adopt(make(g_base));
    g_trace.clear();
    EXPECT_EQ(send<id>(object.get(), selector("performSelector:withObject:withObject:"), selector("echo:and:"),
                       object.get(), other.get()),
              other.get());
    // poke: returns nothing, so perform answers nil.
    EXPECT_EQ(send<id>(object.get(), selector("performSelector:withObject:"), selector("poke:"), id{}), nullptr);
    EXPECT_EQ(g_trace, (std::vector<std::string>{"echo", "poke"}));

    // Deferred: on the calling thread's loop, default mode only; the target stays alive.
    platform::ManualClock clk;
    platform::ScopedClock scoped(clk);
    platform::cf::RunLoop& loop = platform::cf::RunLoop::current();
    loop.resetForTests();
    id transient = make(g_base);
    g_trace.clear();
    // The deferred perform keeps its own reference on transient. Releasing the caller's reference
    // here does not free it, and the last release comes after the poke runs.
    send<void>(transient, selector("performSelector:withObject:afterDelay:"), selector("poke:"), other.get(), 0.5);
    release(transient);
    // A run in the modal-panel mode does not fire the deferred perform, even though it lasts
    // longer than the delay.
    EXPECT_EQ(loop.runInMode(platform::cf::RunLoopMode::ModalPanel, std::chrono::seconds(1)),
              platform::cf::RunResult::TimedOut);
    EXPECT_TRUE(g_trace.empty());
    EXPECT_EQ(loop.runInMode(platform::cf::RunLoopMode::Default, std::chrono::milliseconds(0)),
              platform::cf::RunResult::TimedOut);
    // The zero-timeout default-mode run fires the poke and then drops the last reference on
    // transient.
    EXPECT_EQ(g_trace, (std::vector<std::string>{"poke with object", "base dealloc"}));

    // From another thread to the main loop, waiting until it ran there.
    g_trace.clear();
    // The worker waits until the poke has run on the main loop, and stops the loop only after
    // that. So once run returns, the trace is complete.
    std::thread worker([&] {
        send<void>(object.get(), selector("performSelectorOnMainThread:withObject:waitUntilDone:"),
                   selector("poke:"), id{}, true);
        loop.stop();
    });
    loop.run();
    worker.join();
    EXPECT_EQ(g_trace, (std::vector<std::string>{"poke"}));
    loop.resetForTests();
}

} // namespace
