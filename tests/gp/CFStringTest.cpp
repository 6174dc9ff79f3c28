/*
 * Tests Qor::GP::CFString built from std::string and read back through StringCF, in both its
 * eight-bit and its UTF-16 storage, and tests the reference counting of NSStringRef through
 * createWith and assign.
 */
#include "gp/CFString.h"
#include "gp/NSStringRef.h"
#include "gp/StringCF.h"

#include <gtest/gtest.h>

namespace {

TEST(CFString, RoundTripsThroughBothStorageForms)
{
    // Plain ASCII is kept in eight bits (no direct pointer); other text in UTF-16.
    struct Case {
        std::string text;
        bool direct;
    };
    // The rows are pure ASCII, text with bytes of 0x80 or above, and an empty string.
    const Case cases[] = {{"plain", false}, {"caf\xC3\xA9 \xF0\x9F\x98\x80", true}, {"", false}};
    for (const auto& c : cases) {
        Qor::GP::CFString cf(c.text);
        ASSERT_NE(cf.get(), nullptr);
        // Only the UTF-16 form exposes a direct character pointer, so a non-null pointer here
        // means UTF-16 storage.
        EXPECT_EQ(cf.get()->charactersPtr() != nullptr, c.direct) << c.text;
        EXPECT_EQ(Qor::GP::StringCF(cf).str(), c.text);
    }
    EXPECT_EQ(Qor::GP::StringCF(nullptr).str(), "");
    // A byte that is not valid UTF-8 is dropped on the way in, so only the valid characters come
    // back.
    EXPECT_EQ(Qor::GP::StringCF(Qor::GP::CFString(std::string("a\xFF" "b")).get()).str(), "ab");
}

TEST(NSStringRef, OwnsExactlyOneReference)
{
    Qor::GP::NSStringRef ref;
    // An empty text with false leaves the reference empty, while a null pointer with true, next,
    // gives an empty string of length 0.
    ref.createWith("", false);
    EXPECT_EQ(ref.get(), nullptr);
    ref.createWith(static_cast<const char*>(nullptr), true);
    ASSERT_NE(ref.get(), nullptr);
    EXPECT_EQ(ref.get()->length(), 0u);
    ref.createWith(std::string("Yes"), false);
    EXPECT_EQ(Qor::GP::StringCF(ref.get()).str(), "Yes");

    Qor::GP::NSString* other = Qor::GP::str2NSString("No", false);
    // The count reaches 2 after this assign: one from str2NSString plus the one the reference
    // takes.
    ref.assign(other, true);
    EXPECT_EQ(other->retainCount(), 2);
    ref.assign(other, true);
    EXPECT_EQ(other->retainCount(), 2) << "assigning the held string changes nothing";
    // Drops the creation reference, so the reference held by ref is the only one left.
    platform::cf::CFRelease(other);
    EXPECT_EQ(ref.get()->retainCount(), 1);
    ref.assign(nullptr, true);
    EXPECT_EQ(ref.get(), nullptr);
}

} // namespace
