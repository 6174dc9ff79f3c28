/*
 * Tests how the simulator reads its settings from environment variables: the poll block time, when
 * the keyboard plugs in, and whether an exit summary is printed. Any value that is not recognised
 * is reported on stderr in one fixed line and leaves the default in place. makeBus follows the
 * process clock, so a delayed plug-in happens only when a manual clock is advanced. The death test
 * checks that the summary line is written when the process exits and only when QOR_SIM_SUMMARY
 * asks for it.
 */
#include "platform/iokit/sim/SimEnvironment.h"

#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/sim/SimExitSummary.h"

#include "support/ScopedEnv.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace platform::iokit;
using namespace std::chrono_literals;
using testing_support::ScopedEnv;

TEST(SimEnvironment, SlowDownloadPlugInAndSummarySettings)
{
    struct Row {
        const char* name;
        const char* value;
        bool known;  // else reported, and the default stays
        std::function<void(const SimEnvironment&)> check;
    };
    const auto plain = [](const SimEnvironment& e) {
        EXPECT_EQ(e.keyboard.busyPolls, 0u);
        EXPECT_EQ(e.keyboard.pollTimeoutMs, 0u);
        EXPECT_EQ(e.plugInAfter, 0ms);
        EXPECT_FALSE(e.exitSummary);
    };
    const auto busy = [](std::uint32_t ms) {
        return [ms](const SimEnvironment& e) {
            EXPECT_EQ(e.keyboard.busyPolls, 1u);
            EXPECT_EQ(e.keyboard.pollTimeoutMs, ms);
        };
    };
    const auto plugIn = [](std::optional<std::chrono::milliseconds> after) {
        return [after](const SimEnvironment& e) { EXPECT_EQ(e.plugInAfter, after); };
    };
    // QOR_SIM_BLOCK_MS accepts whole milliseconds up to 1000. 0 and the empty string mean no busy
    // polls, while 1001, negative values and unit suffixes are refused. QOR_SIM_PLUG_IN accepts
    // at-start, never or a millisecond count, and 0 is the same as at-start. A count too large to
    // read is refused like a word.
    const Row rows[] = {
        {"QOR_SIM_BLOCK_MS", "25", true, busy(25)},
        {"QOR_SIM_BLOCK_MS", "1000", true, busy(1000)},
        {"QOR_SIM_BLOCK_MS", "0", true, plain},
        {"QOR_SIM_BLOCK_MS", "1001", false, plain},
        {"QOR_SIM_BLOCK_MS", "-5", false, plain},
        {"QOR_SIM_BLOCK_MS", "20ms", false, plain},
        {"QOR_SIM_BLOCK_MS", "", true, plain},
        {"QOR_SIM_PLUG_IN", "at-start", true, plain},
        {"QOR_SIM_PLUG_IN", "never", true, plugIn(std::nullopt)},
        {"QOR_SIM_PLUG_IN", "2500", true, plugIn(2500ms)},
        {"QOR_SIM_PLUG_IN", "0", true, plain},
        {"QOR_SIM_PLUG_IN", "soon", false, plain},
        {"QOR_SIM_PLUG_IN", "99999999999", false, plain},
        {"QOR_SIM_SUMMARY", "on", true, [](const SimEnvironment& e) { EXPECT_TRUE(e.exitSummary); }},
        {"QOR_SIM_SUMMARY", "off", true, plain},
        {"QOR_SIM_SUMMARY", "yes", false, plain},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.name).append("=").append(row.value));
        // The variable is set only for this row and restored when setting goes out of scope, so
        // rows do not leak into one another.
        const ScopedEnv setting(row.name, std::string(row.value));
        testing::internal::CaptureStderr();
        const SimEnvironment env = SimEnvironment::read();
        const std::string said = testing::internal::GetCapturedStderr();
        row.check(env);
        // A known value prints nothing. An unknown one prints exactly one line that names the
        // variable and quotes the value.
        EXPECT_EQ(said, row.known ? std::string()
                                  : std::string(row.name).append(": unknown value '").append(row.value).append(
                                        "'; using the default\n"));
    }
}

// The bus on the process clock: the keyboard arrives when its delay has passed, not before.
class SimPlugIn : public ::testing::Test {
protected:
    // Releases every listed id right away, so that repeated counting does not pile up references
    // on the bus.
    std::size_t keyboards(SimBus& bus)
    {
        const auto services = bus.listServices(kUsbDeviceClass);
        for (const ServiceId s : services)
            bus.release(s);
        return services.size();
    }

    platform::ManualClock m_clock;
    // Declared after m_clock, so the manual clock exists before it becomes the process clock and
    // is removed only after the scope ends.
    platform::ScopedClock m_scope{m_clock};
};

TEST_F(SimPlugIn, TheKeyboardComesAfterItsDelayOrNever)
{
    {
        const ScopedEnv later("QOR_SIM_PLUG_IN", std::string("3000"));
        const auto bus = SimEnvironment::makeBus();
        EXPECT_EQ(keyboards(*bus), 0u);
        m_clock.advance(2999ms);
        EXPECT_EQ(keyboards(*bus), 0u);
        const std::uint64_t before = bus->changeCount();
        // Nothing is called on the bus; advancing the clock to 3000 ms is enough to attach the
        // keyboard, and that is one change.
        m_clock.advance(1ms);  // the clock's move alone plugs it in
        EXPECT_EQ(bus->changeCount(), before + 1);
        EXPECT_EQ(keyboards(*bus), 1u);
    }
    {
        const ScopedEnv never("QOR_SIM_PLUG_IN", std::string("never"));
        const auto bus = SimEnvironment::makeBus();
        m_clock.advance(24h);
        EXPECT_EQ(keyboards(*bus), 0u);
        // With no keyboard ever attached, the summary reports mode=none and has no release field.
        EXPECT_EQ(SimExitSummary::line(*bus),
                  "qor-sim: mode=none blocks=0 bytes=0 image=none manifested=no back-in-normal-mode=no");
    }
    // No QOR_SIM_PLUG_IN at all means the keyboard is already there when the bus is made.
    const auto bus = SimEnvironment::makeBus();
    EXPECT_EQ(keyboards(*bus), 1u) << "plugged in at start by default";
}

// The line is printed by the process's exit, and only when asked for.
TEST(SimExitSummaryDeathTest, PrintedAtExitWhenAskedFor)
{
    const ScopedEnv sim("QOR_USB_BACKEND", std::string("sim"));
    // Clears any installed backend so that sharedUsbBackend builds a sim bus from QOR_USB_BACKEND,
    // then exits normally so that the summary is printed at exit.
    const auto exitWithBus = [] {
        setUsbBackend(nullptr);
        sharedUsbBackend();
        std::exit(0);
    };
    {
        const ScopedEnv on("QOR_SIM_SUMMARY", std::string("on"));
        EXPECT_EXIT(exitWithBus(), testing::ExitedWithCode(0),
                    "^qor-sim: mode=normal blocks=0 bytes=0 image=none manifested=no back-in-normal-mode=no "
                    "release=0x0040\n$");
    }
    // Without QOR_SIM_SUMMARY the child's output must be empty.
    EXPECT_EXIT(exitWithBus(), testing::ExitedWithCode(0), "^$");
}

} // namespace
