/*
 * Reads the process clock as nanosecond ticks and turns tick counts into milliseconds through a
 * ticks-per-second rate.
 */
#include "gp/Timer.h"

#include "platform/Clock.h"

#include <chrono>

namespace Qor::GP {

namespace DETAIL {

std::uint64_t ticksPerSecond(std::uint32_t numer, std::uint32_t denom)
{
    if (numer == 0)
        return 0;
    // A timebase of numer/denom nanoseconds per tick gives denom × 10^9 / numer ticks a second, so
    // 1/1 gives 1,000,000,000.
    return static_cast<std::uint64_t>(denom) * 1000000000ull / numer;
}

std::uint64_t convertTicksToMS(std::uint64_t ticks, std::uint64_t perSecond)
{
    if (perSecond == 0)
        return 0;
    // The 128-bit product keeps ticks × 1000 from overflowing; 2,500,000,000 ticks at 10^9 per
    // second give 2500 ms.
    return static_cast<std::uint64_t>(static_cast<unsigned __int128>(ticks) * 1000u / perSecond);
}

} // namespace DETAIL

std::uint64_t Timer::getCurrentTicks()
{
    const auto sinceEpoch = platform::clock().now().time_since_epoch();
    return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(sinceEpoch).count());
}

std::uint64_t Timer::convertTicksToMS(std::uint64_t ticks)
{
    // Ticks are nanoseconds here: a timebase of 1/1.
    static const std::uint64_t s_ticksPerSecond = DETAIL::ticksPerSecond(1, 1);
    return DETAIL::convertTicksToMS(ticks, s_ticksPerSecond);
}

} // namespace Qor::GP
