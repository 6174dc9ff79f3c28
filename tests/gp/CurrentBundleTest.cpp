/*
 * Tests resolveBundleForExecutable, which gives a bundle reference only when the file sits
 * directly in a Contents/MacOS folder of a bundle folder that exists. It also checks that the test
 * program, which runs outside any bundle, has no current DSO handle and an empty bundle path. The
 * loop passes every result to CFRelease, null ones included.
 */
#include "gp/CurrentBundle.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using Qor::GP::DETAIL::resolveBundleForExecutable;
using testing_support::TempDir;

TEST(CurrentBundle, OnlyAnExecutableInContentsMacOSHasABundle)
{
    TempDir dir;
    // The next three files sit in places that only look like a bundle: outside any bundle, in a
    // sibling of MacOS, and one folder below it.
    dir.write("X.app/Contents/MacOS/x", "");
    dir.write("bin/x", "");
    dir.write("Y.app/Contents/MacOS-tools/x", "");
    dir.write("Z.app/Contents/MacOS/sub/x", "");
    struct Case {
        const char* relative;
        const char* bundle;
    };
    // "Gone.app" is never created, so the last case covers a path of the right shape that does not
    // exist.
    const Case cases[] = {
        {"X.app/Contents/MacOS/x", "X.app"},
        {"bin/x", nullptr},
        {"Y.app/Contents/MacOS-tools/x", nullptr},
        {"Z.app/Contents/MacOS/sub/x", nullptr},
        {"Gone.app/Contents/MacOS/x", nullptr},
    };
    for (const auto& c : cases) {
        platform::cf::BundleRef bundle = resolveBundleForExecutable(dir.path() / c.relative);
        if (c.bundle) {
            ASSERT_NE(bundle, nullptr) << c.relative;
            // The bundle path is compared with the canonical form of the expected folder, so the
            // result is expected fully resolved.
            EXPECT_EQ(bundle->bundlePath(), boost::filesystem::canonical(dir.path() / c.bundle));
        } else {
            EXPECT_EQ(bundle, nullptr) << c.relative;
        }
        platform::cf::CFRelease(bundle);
    }
    // Relative paths with no bundle folder above the Contents folder give null as well.
    EXPECT_EQ(resolveBundleForExecutable("MacOS/x"), nullptr);
    EXPECT_EQ(resolveBundleForExecutable("Contents/MacOS/x"), nullptr);
}

TEST(CurrentBundle, TestProgramRunsOutsideABundle)
{
    EXPECT_EQ(Qor::GP::getCurrentDSOHandle(), nullptr);
    EXPECT_TRUE(Qor::GP::getCurrentBundlePath().empty());
    // Releasing when nothing is held leaves the handle null.
    Qor::GP::releaseCurrentDSOHandle();
    EXPECT_EQ(Qor::GP::getCurrentDSOHandle(), nullptr);
}

} // namespace
