/*
 * Checks that tick counts turn into whole milliseconds without overflowing, both through the
 * rate-taking helpers and through Timer's own rate, and that Timer's ticks come from whatever
 * clock is installed for the process.
 */
#include "gp/Timer.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using namespace Qor::GP;

TEST(Timer, ConvertsTicksWithoutOverflow)
{
    // The largest tick count, where multiplying by 1000 before dividing would overflow; with 1/1
    // it gives 18446744073709 ms.
    constexpr auto kMax = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        std::uint32_t numer, denom;
        std::uint64_t ticks, ms;
    };
    // With 125/3 the rate is 24000000 ticks a second, so 24000000 ticks give 1000 ms; 999999 ticks
    // at 1/1 give 0, so results are truncated.
    const Case cases[] = {
        {1, 1, 0, 0},
        {1, 1, 999999, 0},
        {1, 1, 1000000000, 1000},
        {1, 1, kMax, 18446744073709},
        {125, 3, kMax, 768614336404564},
        {125, 3, 24000000, 1000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DETAIL::convertTicksToMS(c.ticks, DETAIL::ticksPerSecond(c.numer, c.denom)), c.ms)
            << c.numer << "/" << c.denom << " " << c.ticks;
    }
    EXPECT_EQ(Timer::convertTicksToMS(0), 0u);
    // The expectation fixes Timer's own rate at 1e9 ticks a second: 2500000000 ticks give 2500 ms.
    EXPECT_EQ(Timer::convertTicksToMS(2500000000ull), 2500u);
}

TEST(Timer, TicksFollowTheProcessClock)
{
    platform::ManualClock clock;
    // Installed only for this scope; while installed, getCurrentTicks reads the manual clock, so
    // it moves only by advance.
    platform::ScopedClock installed(clock);
    const std::uint64_t before = Timer::getCurrentTicks();
    clock.advance(std::chrono::milliseconds(250));
    EXPECT_EQ(Timer::convertTicksToMS(Timer::getCurrentTicks() - before), 250u);
}

} // namespace
