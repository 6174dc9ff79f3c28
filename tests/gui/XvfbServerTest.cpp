#include "support/ScopedEnv.h"
#include "support/XvfbServer.h"

#include <gtest/gtest.h>

// Xlib last: its macros (None, Bool) would break the test framework's headers.
#include <X11/Xlib.h>

namespace {

using testing_support::ScopedEnv;
using testing_support::XvfbServer;

// Every gui test relies on its server being its own: a display number nobody else holds, and a
// cookie that keeps other clients out.
TEST(XvfbServer, ServersSideBySideAreSeparateAndKeepStrangersOut)
{
    XvfbServer first;
    XvfbServer second;
    EXPECT_NE(first.display(), second.display());

    {
        ScopedEnv auth("XAUTHORITY", first.authFile());
        Display* display = XOpenDisplay(first.display().c_str());
        ASSERT_NE(display, nullptr);
        EXPECT_EQ(DefaultDepth(display, DefaultScreen(display)), 24);
        XCloseDisplay(display);
    }
    {
        // The second server's cookie does not open the first.
        ScopedEnv auth("XAUTHORITY", second.authFile());
        Display* display = XOpenDisplay(first.display().c_str());
        EXPECT_EQ(display, nullptr);
        if (display)
            XCloseDisplay(display);
    }
}

} // namespace
