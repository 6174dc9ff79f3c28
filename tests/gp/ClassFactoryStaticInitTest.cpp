/*
 * Builds an Objective-C subclass of NSView during static initialisation through ClassFactory,
 * giving it a drawRect: that sets a flag. The test then instantiates the class and sends drawRect:
 * to show the method registered that early is the one that runs.
 */
#include "gp/ClassFactory.h"

#include "platform/foundation/NSGeometry.h"
#include "platform/objc/NSObject.h"

#include <gtest/gtest.h>

namespace {

namespace objc = platform::objc;
using Qor::GP::OBJC::ClassFactory;

bool g_drawn = false;

void drawRect(objc::id, objc::SEL, platform::foundation::NSRect)
{
    g_drawn = true;
}

// Built during static initialisation, as the frameworks' classes are: the class table and
// the base classes must already be there.
Qor::GP::OBJC::Class g_staticView = nullptr;
struct tStaticViewClass {
    // The member is built before the constructor body runs and is bound to g_staticView, which is
    // defined above it and so already exists; the class ends up there once registered.
    ClassFactory factory{g_staticView};
    tStaticViewClass()
    {
        // If generation fails, nothing is registered, g_staticView stays null, and the test's
        // first assertion reports it.
        if (factory.generateUniqueClass("CfStaticView", "NSView")) {
            factory.addMethodByLookup(objc::selector("drawRect:"), objc::toIMP(&drawRect));
            factory.doRegister();
        }
    }
} s_staticViewClass;

TEST(ClassFactory, ClassBuiltDuringStaticInitialisationWorks)
{
    ASSERT_NE(g_staticView, nullptr);
    // adopt takes over the +1 reference from alloc and initWithFrame:, so the StrongRef releases
    // the view when the test ends.
    objc::StrongRef view = objc::StrongRef::adopt(objc::send<objc::id>(
        objc::alloc(g_staticView), objc::selector("initWithFrame:"), platform::foundation::NSRect{}));
    objc::send<void>(view.get(), objc::selector("drawRect:"), platform::foundation::NSRect{});
    EXPECT_TRUE(g_drawn);
}

} // namespace
