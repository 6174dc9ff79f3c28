/*
 * Tests ServiceRegistry's reference counting. acquire returns the existing id and raises its count
 * when an equal payload is already present. release returns the payload only when the count
 * reaches zero. An id whose count is zero can be neither retained nor released again, and new
 * entries get larger ids.
 */
#include "platform/iokit/ServiceRegistry.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::iokit::ServiceId;
using platform::iokit::ServiceRegistry;

TEST(ServiceRegistry, IdsAreNeverReusedAndThePayloadComesBackWithTheLastRelease)
{
    ServiceRegistry<std::string> registry;
    bool added = false;
    // added tells whether acquire made a new entry or found an equal payload.
    const ServiceId a = registry.acquire("a", added);
    EXPECT_TRUE(added);
    EXPECT_EQ(registry.acquire("a", added), a);
    EXPECT_FALSE(added);
    EXPECT_EQ(registry.retainCount(a), 2u);

    // The count goes from 2 to 1, so nothing comes back. The next release reaches 0 and returns
    // "a".
    EXPECT_EQ(registry.release(a), std::nullopt);
    EXPECT_EQ(registry.release(a), "a");
    EXPECT_EQ(registry.retainCount(a), 0u);
    EXPECT_FALSE(registry.retain(a));
    EXPECT_EQ(registry.release(a), std::nullopt);

    // The same payload again is a new service, as a re-enumerated device is.
    const ServiceId again = registry.acquire("a", added);
    EXPECT_TRUE(added);
    EXPECT_GT(again, a);
    // Unlike acquire, add gives an id other than the live one even for an equal payload.
    EXPECT_NE(registry.add("a"), again);
}

} // namespace
