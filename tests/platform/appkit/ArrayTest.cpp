/*
 * Checks object ownership in the Array and AttributedString wrappers by counting retains inside
 * and after an inner autorelease pool. A created array or attributed string retains what it holds
 * and gives it back when the pool ends. The wrappers' helper functions answer nil or a non-array
 * with an empty result.
 */
#include "AppKitFixture.h"

#include "platform/appkit/Array.h"
#include "platform/appkit/AttributedString.h"

namespace {

using namespace appkit_test;

class ArrayTest : public AppKitTest {};

TEST_F(ArrayTest, AnArrayHoldsItsObjectsWhileItLives)
{
    // Each object starts with one reference, held by its StrongRef, as the count of 1 after the
    // pool shows.
    objc::StrongRef a = objc::StrongRef::adopt(objc::send<id>(objc::alloc(objc::nsObjectClass()), objc::selector("init")));
    objc::StrongRef b = objc::StrongRef::adopt(objc::send<id>(objc::alloc(objc::nsObjectClass()), objc::selector("init")));
    {
        // The inner pool frees the autoreleased array at the closing brace, and the retain counts
        // after it show the array's references dropping.
        objc::AutoreleasePool pool;
        id array = Array::create({a.get(), b.get()});
        EXPECT_EQ(objc::send<NSUInteger>(array, objc::selector("count")), 2u);
        EXPECT_EQ(objc::send<id>(array, objc::selector("objectAtIndex:"), NSUInteger(1)), b.get());
        // Index 2 is past the two elements, and the helper answers with nullptr.
        EXPECT_EQ(Array::objectAtIndex(array, 2), nullptr);
        // The count of 2 is the StrongRef's reference plus the array's.
        EXPECT_EQ(objc::retainCount(a.get()), 2u);
    }
    EXPECT_EQ(objc::retainCount(a.get()), 1u);
    EXPECT_EQ(objc::retainCount(b.get()), 1u);
    EXPECT_EQ(Array::count(nullptr), 0u);
    EXPECT_EQ(Array::count(a.get()), 0u) << "not an array";
}

TEST_F(ArrayTest, AnAttributedStringKeepsItsText)
{
    const char16_t units[] = u"Vessa";
    const cf::String* text = cf::String::create(units, 5);
    {
        objc::AutoreleasePool pool;
        id attributed = AttributedString::create(text);
        EXPECT_EQ(AttributedString::string(attributed), text);
        EXPECT_EQ(objc::send<NSUInteger>(attributed, objc::selector("length")), 5u);
        // The attributed string holds one reference beyond the one from create, and that reference
        // ends with the pool.
        EXPECT_EQ(text->retainCount(), 2);
        EXPECT_EQ(AttributedString::length(AttributedString::create()), 0u);
    }
    EXPECT_EQ(text->retainCount(), 1);
    // This release balances cf::String::create.
    text->release();
    EXPECT_EQ(AttributedString::string(nullptr), nullptr);
}

} // namespace
