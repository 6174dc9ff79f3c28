/*
 * Checks that PowerManager turns system power messages into its sleep and wake callbacks. The
 * messages come from a test hook rather than from the system. The first callback receives sleep
 * and the second wake, and either runs only after the event loop is pumped. Once the manager is
 * destroyed, it receives nothing.
 */
#include "UiaFixture.h"

#include "platform/iokit/SystemPower.h"
#include "uia/PowerManager.h"

#include <optional>

namespace {

using namespace appkit_test;
using Qor::UIA::PowerManager;
namespace iokit = platform::iokit;

class PowerManagerTest : public AppKitTest {};

TEST_F(PowerManagerTest, SleepAndWakeReachTheirCallbacks)
{
    std::vector<std::string> calls;
    // Held in an optional so that the test can destroy the manager part way through with reset.
    std::optional<PowerManager> power;
    power.emplace([&] { calls.push_back("sleep"); }, [&] { calls.push_back("wake"); });
    EXPECT_TRUE(power->isRegistered());
    const std::size_t acknowledged = iokit::acknowledgedPowerChangesForTests();

    // The can-sleep question gives no callback; only will-sleep and powered-on do.
    iokit::deliverSystemPowerMessageForTests(iokit::kIOMessageCanSystemSleep);
    iokit::deliverSystemPowerMessageForTests(iokit::kIOMessageSystemWillSleep);
    iokit::deliverSystemPowerMessageForTests(iokit::kIOMessageSystemHasPoweredOn);
    pump();
    EXPECT_EQ(calls, (std::vector<std::string>{"sleep", "wake"}));
    // Both sleep questions are answered, so the system does not wait for its time-out.
    EXPECT_EQ(iokit::acknowledgedPowerChangesForTests(), acknowledged + 2);

    power.reset();
    iokit::deliverSystemPowerMessageForTests(iokit::kIOMessageSystemWillSleep);
    pump();
    // Still two entries, because the will-sleep message after reset reached no callback.
    EXPECT_EQ(calls.size(), 2u);
}

TEST_F(PowerManagerTest, NothingArrivesWithoutADeliveredMessage)
{
    int calls = 0;
    PowerManager power([&] { ++calls; }, [&] { ++calls; });
    // A whole hour of fake time with no delivered message triggers neither callback.
    m_clock.advance(std::chrono::hours(1));
    pump();
    EXPECT_EQ(calls, 0);
}

} // namespace
