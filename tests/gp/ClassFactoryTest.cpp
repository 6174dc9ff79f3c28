/*
 * Exercises ClassFactory in the order it needs: generateUniqueClass, then variables, methods and
 * protocols, then doRegister. Along the way it covers taken names getting a four-digit counter, an
 * unknown superclass failing cleanly, methods copying the inherited type encoding, variables read
 * and written by name across a subclass through the ObjCIvars helpers, and instances outliving
 * their factory while an unregistered class disappears.
 */
#include "gp/ClassFactory.h"
#include "gp/ObjCIvars.h"

#include "platform/objc/NSObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Qor::GP::OBJC;
namespace objc = platform::objc;

id viewMouseDown(id, SEL, id)
{
    return nullptr;
}

void viewDrawRect(id, SEL, id)
{
}

TEST(ClassFactory, TakenNamesGetACounter)
{
    struct tCase {
        const char* name;
        const char* superclass;
        const char* expected;
    };
    // The counter grows per name whatever the superclass: the second CfTestView gets 0001 and the
    // third 0002. A name already in the runtime, such as NSObject, starts at 0001.
    const std::vector<tCase> cases{
        {"CfTestView", "NSView", "CfTestView"},
        {"CfTestView", "NSView", "CfTestView0001"},
        {"CfTestView", "NSObject", "CfTestView0002"},
        {"NSObject", "NSObject", "NSObject0001"},
    };
    // The Class and factory objects live on the heap, so they keep their addresses as the vectors
    // grow.
    std::vector<std::unique_ptr<Class>> classes;
    std::vector<std::unique_ptr<ClassFactory>> factories;
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.expected);
        classes.push_back(std::make_unique<Class>(nullptr));
        factories.push_back(std::make_unique<ClassFactory>(*classes.back()));
        ASSERT_TRUE(factories.back()->generateUniqueClass(c.name, c.superclass));
        EXPECT_STREQ(factories.back()->getClassName(), c.expected);
        factories.back()->doRegister();
        EXPECT_EQ(objc::getClass(c.expected), *classes.back());
    }
    // Two builds pending at once still get distinct names.
    Class first = nullptr, second = nullptr;
    // A name is taken as soon as it is generated, so the second pending build gets the counter
    // before either is registered.
    ClassFactory a(first), b(second);
    ASSERT_TRUE(a.generateUniqueClass("CfPending", "NSObject"));
    ASSERT_TRUE(b.generateUniqueClass("CfPending", "NSObject"));
    EXPECT_STREQ(a.getClassName(), "CfPending");
    EXPECT_STREQ(b.getClassName(), "CfPending0001");
}

TEST(ClassFactory, UnknownSuperclassFailsAndLeavesNoClass)
{
    Class cls = nullptr;
    ClassFactory factory(cls);
    // A failed generate leaves no class, no name and no taken name, and every later add on that
    // factory is refused.
    EXPECT_FALSE(factory.generateUniqueClass("CfOrphan", "NSNoSuchBase"));
    EXPECT_EQ(cls, nullptr);
    EXPECT_EQ(factory.getClassName(), nullptr);
    EXPECT_FALSE(factory.addMemberVar("x", 4, 2, "I"));
    EXPECT_FALSE(factory.addMethodByLookup(objc::selector("init"), objc::toIMP(&viewMouseDown)));
    EXPECT_FALSE(objc::isClassNameTaken("CfOrphan"));
}

TEST(ClassFactory, MethodsByLookupCopyTheInheritedEncoding)
{
    Class cls = nullptr;
    ClassFactory factory(cls);
    ASSERT_TRUE(factory.generateUniqueClass("CfLookupView", "NSView"));
    const SEL mouseDown = objc::selector("mouseDown:");
    EXPECT_TRUE(factory.addMethodByLookup(mouseDown, objc::toIMP(&viewMouseDown)));
    // The method takes the encoding of the same selector in NSView, while its owner is the new
    // class.
    EXPECT_EQ(objc::getInstanceMethod(cls, mouseDown)->types,
              objc::getInstanceMethod(objc::getClass("NSView"), mouseDown)->types);
    EXPECT_EQ(objc::getInstanceMethod(cls, mouseDown)->owner, cls);
    // Nobody answers it: refused rather than added without an encoding.
    EXPECT_FALSE(factory.addMethodByLookup(objc::selector("cfNobodyAnswers:"), objc::toIMP(&viewDrawRect)));
    // A second own method for one selector is refused.
    EXPECT_FALSE(factory.addMethod(mouseDown, objc::toIMP(&viewMouseDown), "v@:@"));
    EXPECT_TRUE(factory.addProtocol("NSTextInputClient"));
    EXPECT_FALSE(factory.addProtocol("NSNoSuchProtocol"));
    factory.doRegister();
    EXPECT_TRUE(objc::classConformsTo(cls, objc::getProtocol("NSTextInputClient")));
}

TEST(ClassFactory, IvarsRoundTripByNameThroughTheClassChain)
{
    Class base = nullptr, derived = nullptr;
    ClassFactory baseFactory(base), derivedFactory(derived);
    ASSERT_TRUE(baseFactory.generateUniqueClass("CfIvarBase", "NSObject"));
    // Each size passed is paired with its base-two logarithm: 8 with 3, 4 with 2, 1 with 0.
    ASSERT_TRUE(baseFactory.addMemberVar("pImpl", 8, 3, "^v"));
    ASSERT_TRUE(baseFactory.addMemberVar("theCode", 4, 2, "I"));
    ASSERT_TRUE(baseFactory.addMemberVar("interval", 4, 2, "f"));
    ASSERT_TRUE(baseFactory.addMemberVar("flag", 1, 0, "c"));
    EXPECT_FALSE(baseFactory.addMemberVar("theCode", 4, 2, "I")); // duplicate
    baseFactory.doRegister();
    // Variables are refused once the class is registered.
    EXPECT_FALSE(baseFactory.addMemberVar("late", 4, 2, "I"));
    ASSERT_TRUE(derivedFactory.generateUniqueClass("CfIvarDerived", "CfIvarBase"));
    ASSERT_TRUE(derivedFactory.addMemberVar("pOther", 8, 3, "^v"));
    derivedFactory.doRegister();

    // The alloc result is the reference the StrongRef adopts; the fresh variables read as zero.
    objc::StrongRef object = objc::StrongRef::adopt(objc::alloc(derived));
    id raw = object.get();
    EXPECT_EQ(getIvarPtr(raw, "pImpl"), nullptr); // zero-filled
    EXPECT_EQ(getIvarUInt32(raw, "theCode"), 0u);
    EXPECT_EQ(getIvarFloat(raw, "interval"), 0.0f);
    EXPECT_EQ(getIvarPtr(raw, "pOther"), nullptr);

    setIvarPtr(raw, "pImpl", raw);
    setIvarUInt32(raw, "theCode", 0xDEADBEEFu);
    setIvarFloat(raw, "interval", 0.04f);
    // 0x1234 is only stored and compared, never dereferenced.
    setIvarPtr(raw, "pOther", reinterpret_cast<id>(0x1234));
    EXPECT_EQ(getIvarPtr(raw, "pImpl"), raw);
    EXPECT_EQ(getIvarUInt32(raw, "theCode"), 0xDEADBEEFu);
    EXPECT_EQ(getIvarFloat(raw, "interval"), 0.04f);
    EXPECT_EQ(getIvarPtr(raw, "pOther"), reinterpret_cast<id>(0x1234));

    // Unknown names, and variables too small for the access, read zero and are not written.
    setIvarPtr(raw, "missing", raw);
    // flag holds one byte, so this 32-bit write is refused, and the reads below still give 0.
    setIvarUInt32(raw, "flag", 0xFFFFFFFFu);
    EXPECT_EQ(getIvarPtr(raw, "missing"), nullptr);
    EXPECT_EQ(getIvarUInt32(raw, "flag"), 0u);
    EXPECT_EQ(getIvarPtr(raw, "flag"), nullptr);
    EXPECT_EQ(getIvarFloat(nullptr, "interval"), 0.0f);
    // The refused writes above left the earlier value unchanged.
    EXPECT_EQ(getIvarPtr(raw, "pImpl"), raw);
}

TEST(ClassFactory, DestroyedFactoryLeavesLiveInstancesUsable)
{
    objc::StrongRef survivor;
    Class unfinished = nullptr;
    {
        Class cls = nullptr;
        ClassFactory factory(cls);
        ASSERT_TRUE(factory.generateUniqueClass("CfSurvivor", "NSObject"));
        ASSERT_TRUE(factory.addMemberVar("theDest", 4, 2, "I"));
        factory.doRegister();
        survivor = objc::StrongRef::adopt(objc::send<id>(objc::alloc(cls), objc::selector("init")));

        // Never registered, so when the factory is destroyed at the end of this block the class is
        // disposed and its name is freed.
        ClassFactory pending(unfinished);
        ASSERT_TRUE(pending.generateUniqueClass("CfUnfinished", "NSObject"));
    }
    EXPECT_EQ(unfinished, nullptr);
    EXPECT_FALSE(objc::isClassNameTaken("CfUnfinished")); // never registered: disposed
    // The registered class and its variable layout stay usable after its factory is gone.
    setIvarUInt32(survivor.get(), "theDest", 7);
    EXPECT_EQ(getIvarUInt32(survivor.get(), "theDest"), 7u);
    EXPECT_STREQ(objc::className(objc::objectGetClass(survivor.get())), "CfSurvivor");
}

} // namespace
