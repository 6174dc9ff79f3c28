/*
 * Checks the text shown when a keyboard is found but cannot be opened, and checks that a device
 * search reports it exactly once. The text names the model from the vendor and product id and
 * points at the udev rule. The search writes the text to standard error with a trailing newline,
 * and to the system log as a single error entry without one. A keyboard that opens produces
 * neither output.
 */
#include "hardware/OpenDeniedReport.h"

#include "hardware/VessaUpdaterUpgradeLogic.h"
#include "platform/sys/SystemLog.h"
#include "support/EngineRoad.h"
#include "support/ScopedHooks.h"
#include "support/SimBusFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Qor::HDK2::OpenDeniedReport;
using platform::iokit::DeviceIds;

TEST(OpenDeniedReport, NamesTheKeyboardThePermissionAndTheRule)
{
    struct Row {
        DeviceIds ids;
        const char* device;
    };
    // The model comes from the product id with its low four bits cleared, so 0x1732 names Vessa25.
    // A different vendor id or an unknown product gives the generic phrase, and ids print as
    // lowercase hex.
    const Row rows[] = {
        {{0x7E57, 0x1740, 0x0040}, "Found a Vessa49 keyboard (USB 7e57:1740)"},
        {{0x7E57, 0x1732, 0x0100}, "Found a Vessa25 keyboard in update mode (USB 7e57:1732)"},
        {{0x7E57, 0x1750, 0x0040}, "Found a Vessa61 keyboard (USB 7e57:1750)"},
        {{0x7E57, 0x1760, 0x0040}, "Found a USB device (USB 7e57:1760)"},
        {{0x1234, 0x1740, 0x0040}, "Found a USB device (USB 1234:1740)"},
    };
    for (const Row& row : rows) {
        const std::string text = OpenDeniedReport::text(row.ids);
        SCOPED_TRACE(text);
        // rfind from position 0 can only match at the start, so this asserts that the device
        // phrase is a prefix.
        EXPECT_EQ(text.rfind(row.device, 0), 0u);
        EXPECT_NE(text.find("could not be opened"), std::string::npos);
        EXPECT_NE(text.find("no permission"), std::string::npos);
        EXPECT_NE(text.find("udev rule 70-vessa-keyboard.rules"), std::string::npos);
        EXPECT_NE(text.find("plug it in again"), std::string::npos);
    }
}

class OpenDeniedSearch : public SimBusFixture {
protected:
    std::vector<std::pair<platform::sys::LogPriority, std::string>> m_log;
    testing_support::ScopedSystemLogSink m_sink{
        [this](platform::sys::LogPriority priority, std::string_view text) { m_log.emplace_back(priority, text); }};
};

TEST_F(OpenDeniedSearch, ASearchThatFindsALockedKeyboardSaysSoOnStandardErrorAndInTheSystemLog)
{
    platform::iokit::SimKeyboardSetup locked = testing_support::keyboardExpectingBuiltIn();
    locked.openDenied = true;
    m_bus->attach(locked);
    Qor::VessaUpdaterUpgradeLogic logic;
    testing::internal::CaptureStderr();
    // Standard output is captured only to keep that line out of the test log, and its content is
    // thrown away.
    testing::internal::CaptureStdout(); // the device library's own line
    EXPECT_FALSE(logic.connectInNormalMode());
    static_cast<void>(testing::internal::GetCapturedStdout());
    const std::string error = testing::internal::GetCapturedStderr();
    // The expected report is built from the same ids the locked keyboard presents, including its
    // own release number.
    const std::string expected = OpenDeniedReport::text({0x7E57, 0x1740, locked.bcdDevice});
    EXPECT_EQ(error, expected + "\n");
    ASSERT_EQ(m_log.size(), 1u);
    EXPECT_EQ(m_log[0].first, platform::sys::LogPriority::Error);
    EXPECT_EQ(m_log[0].second, expected);
}

TEST_F(OpenDeniedSearch, AKeyboardThatOpensGetsNoReport)
{
    m_bus->attach(testing_support::keyboardExpectingBuiltIn());
    Qor::VessaUpdaterUpgradeLogic logic;
    testing::internal::CaptureStderr();
    EXPECT_TRUE(logic.connectInNormalMode());
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(m_log.empty());
}

} // namespace
