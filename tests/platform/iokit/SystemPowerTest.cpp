/*
 * Tests the system power notification path. Registering gives a root connection and a notification
 * port, and messages reach the callback only once that port is on a run loop, and then only when
 * the loop runs. The callback acknowledges every message except powered-on, and the test counts
 * those acknowledgements. Deregistering drops any message still queued.
 */
#include "platform/iokit/SystemPower.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace platform;
using namespace platform::iokit;

std::vector<std::uint32_t> g_messages;

// refcon points at the test's root connection. Every message but powered-on is acknowledged with
// the argument passed back, and powered-on needs no answer.
void onPower(void* refcon, io_service_t, std::uint32_t message, void* argument)
{
    g_messages.push_back(message);
    if (message != kIOMessageSystemHasPoweredOn)
        IOAllowPowerChange(*static_cast<io_connect_t*>(refcon), reinterpret_cast<std::intptr_t>(argument));
}

TEST(SystemPowerTest, RegisteredPortsHearMessagesOnTheirLoop)
{
    cf::RunLoop::main().resetForTests();
    g_messages.clear();
    io_connect_t root = 0;
    IONotificationPortRef port = nullptr;
    io_object_t notifier = 0;
    // &root is passed as the refcon before root holds the returned connection; the callback reads
    // it only later, on the loop, after the assignment.
    root = IORegisterForSystemPower(&root, &port, &onPower, &notifier);
    ASSERT_NE(root, 0u);
    ASSERT_NE(port, nullptr);

    deliverSystemPowerMessageForTests(kIOMessageSystemWillSleep);
    cf::RunLoop::main().runUntilIdle();
    // A message sent while the port is on no loop is not kept for later: the next check still sees
    // only the two later messages.
    EXPECT_TRUE(g_messages.empty()) << "not yet on a run loop: silent";

    IONotificationPortAddToRunLoop(port, cf::RunLoop::mainHandle(), cf::RunLoopMode::Default);
    const std::size_t acknowledged = acknowledgedPowerChangesForTests();
    deliverSystemPowerMessageForTests(kIOMessageSystemWillSleep);
    deliverSystemPowerMessageForTests(kIOMessageSystemHasPoweredOn);
    EXPECT_TRUE(g_messages.empty()) << "delivered on the loop, not inline";
    cf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(g_messages, (std::vector<std::uint32_t>{kIOMessageSystemWillSleep, kIOMessageSystemHasPoweredOn}));
    // Of the two messages, only will-sleep is acknowledged, so the count rises by one.
    EXPECT_EQ(acknowledgedPowerChangesForTests(), acknowledged + 1);

    deliverSystemPowerMessageForTests(kIOMessageCanSystemSleep);
    EXPECT_EQ(IODeregisterForSystemPower(&notifier), kIOReturnSuccess);
    cf::RunLoop::main().runUntilIdle();
    EXPECT_EQ(g_messages.size(), 2u) << "a message queued before deregistering is dropped";
    IONotificationPortDestroy(port);
}

} // namespace
