/*
 * Tests ServiceListWatcher on the simulated bus. At creation it takes a snapshot of the matching
 * services and holds a retain on each without reporting them. On each poll it compares the new
 * list with the last one and reports removals and arrivals once each. A removed service's retain
 * is dropped, and a handler may destroy the watcher from inside a report.
 */
#include "platform/iokit/ServiceListWatcher.h"

#include "platform/cf/RunLoop.h"
#include "platform/iokit/sim/SimBus.h"
#include "support/SimBusFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace platform::iokit;
using namespace std::chrono_literals;

using ServiceListWatcherTest = SimBusFixture;

TEST_F(ServiceListWatcherTest, ReportsWhatChangedBetweenListsOnce)
{
    platform::cf::RunLoop& loop = platform::cf::RunLoop::current();
    // Clears timers left by earlier tests so the polls below are the only ones queued.
    loop.resetForTests();
    const ServiceId present = m_bus->attach({});

    std::vector<std::string> events;
    auto watcher = std::make_unique<ServiceListWatcher>(
        *m_bus, kUsbDeviceClass,
        UsbEventHandlers{[&](ServiceId id) {
                             events.push_back("arrived " + std::to_string(id));
                             // The handler releases the reference given with the report, which
                             // leaves plugged at the same count of 2 as a service held from the
                             // start.
                             m_bus->release(id);
                         },
                         [&](ServiceId id) { events.push_back("removed " + std::to_string(id)); }},
        1000ms);
    EXPECT_EQ(m_bus->retainCount(present), 2u);  // present at the start: not reported, but held

    // Both changes happen before a poll, so one comparison sees the removal and the arrival
    // together.
    m_bus->detach(present);
    const ServiceId plugged = m_bus->attach({});
    loop.runInMode(platform::cf::RunLoopMode::Default, 1000ms);
    // The second run must add no events, so each change is reported only once.
    loop.runInMode(platform::cf::RunLoopMode::Default, 1000ms);
    EXPECT_EQ(events, (std::vector<std::string>{"removed " + std::to_string(present),
                                                "arrived " + std::to_string(plugged)}));
    // After the removal report no retain on present remains.
    EXPECT_EQ(m_bus->retainCount(present), 0u);
    EXPECT_EQ(m_bus->retainCount(plugged), 2u);

    // A handler may end the watch from inside a report.
    watcher = std::make_unique<ServiceListWatcher>(
        *m_bus, kUsbDeviceClass, UsbEventHandlers{{}, [&](ServiceId) { watcher.reset(); }}, 1000ms);
    // The removal handler destroys the watcher during the report, and the retain on plugged must
    // still be released.
    m_bus->detach(plugged);
    loop.runInMode(platform::cf::RunLoopMode::Default, 1000ms);
    EXPECT_EQ(watcher, nullptr);
    EXPECT_EQ(m_bus->retainCount(plugged), 0u);
}

} // namespace
