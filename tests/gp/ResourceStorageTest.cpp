/*
 * Tests ResourceStream over a test bundle. Opening a resource by id or by name gives a read-only
 * stream of its bytes and leaves the resource map closed. Failed lookups print one line to stderr,
 * leave the map closed and the storage shut, and yield no bytes.
 */
#include "gp/ResourceStream.h"
#include "support/TestBundle.h"

#include <gtest/gtest.h>

namespace {

using Qor::GP::IStorage;
using Qor::GP::ResourceStream;

constexpr platform::cf::ResType kTTFd = 0x54544664; // 'TTFd'

TEST(ResourceStorage, ReadsABundleResourceReadOnlyAndClosesTheMap)
{
    testing_support::TestBundle holder;
    platform::cf::Bundle& bundle = *holder.bundle();
    bundle.resourceMap().add(kTTFd, 7, "font", {1, 2, 3, 4});
    for (const bool byName : {false, true}) {
        SCOPED_TRACE(byName ? "by name" : "by id");
        ResourceStream stream;
        // Both init paths must reach the same resource, registered with id 7 and name "font".
        ASSERT_TRUE(byName ? stream.init(&bundle, "font", "TTFd") : stream.init(&bundle, 7u, "TTFd"));
        // The map is closed again once init returns, yet the bytes stay readable below.
        EXPECT_EQ(bundle.resourceMap().openCount(), 0);
        EXPECT_EQ(stream.getStorage()->getMode(), IStorage::eModeRead);
        // A write to the read-only storage reports 0 bytes written.
        EXPECT_EQ(stream.getStorage()->write("zz", 2), 0u);
        const auto bytes = Qor::GP::toStdVectorRaw<std::uint8_t>(stream);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(*bytes, (std::vector<std::uint8_t>{1, 2, 3, 4}));
    }
}

TEST(ResourceStorage, MissingResourcesFailWithOneLine)
{
    testing_support::TestBundle holder;
    platform::cf::Bundle& bundle = *holder.bundle();
    struct Case {
        const char* what;
        std::function<bool(ResourceStream&)> init;
        const char* message;
    };
    const Case cases[] = {
        {"numeric, no bundle", [](ResourceStream& s) { return s.init(nullptr, 1u, "TTFd"); },
         "cannot resolve resource: TTFd 1\n"},
        {"numeric, bundle lacks it", [&](ResourceStream& s) { return s.init(&bundle, 2u, "TTFd"); },
         "cannot resolve resource: TTFd 2\n"},
        {"short type is padded", [](ResourceStream& s) { return s.init(nullptr, 3u, "mo"); },
         "cannot resolve resource: mo   3\n"},
        {"named", [&](ResourceStream& s) { return s.init(&bundle, "logo.png", "PNGf"); },
         "cannot resolve resource: logo.png\n"},
        {"name longer than a resource name", [&](ResourceStream& s) {
             // The name is longer than a resource name can be, so only the start of the message is
             // checked.
             return s.init(&bundle, std::string(300, 'n').c_str(), "PNGf");
         },
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ResourceStream stream;
        // Only the output of init is captured, so each case's message is compared on its own.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c.init(stream));
        const std::string err = testing::internal::GetCapturedStderr();
        if (c.message)
            EXPECT_EQ(err, c.message);
        else
            EXPECT_TRUE(err.starts_with("cannot resolve resource: nnn"));
        EXPECT_EQ(bundle.resourceMap().openCount(), 0);
        EXPECT_FALSE(stream.getStorage()->isOpen());
        EXPECT_FALSE(Qor::GP::toStdVectorRaw<std::uint8_t>(stream));
    }
}

} // namespace
