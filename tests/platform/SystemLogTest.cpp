#include "platform/sys/SystemLog.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SystemLog, SinkReceivesTextVerbatimAndCanBeRestored)
{
    std::string seen;
    auto previous = platform::sys::setSystemLogSink(
        [&](platform::sys::LogPriority, std::string_view text) { seen = std::string(text); });
    // A percent sign in the text is data, not a format.
    platform::sys::writeSystemLog(platform::sys::LogPriority::Error, "100% %s %n");
    EXPECT_EQ(seen, "100% %s %n");
    auto mine = platform::sys::setSystemLogSink(previous);
    EXPECT_TRUE(static_cast<bool>(mine));
}

} // namespace
