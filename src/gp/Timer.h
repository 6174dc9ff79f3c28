#pragma once

#include <cstdint>

namespace Qor::GP {

/// A monotonic tick counter: nanoseconds of the process clock (platform::clock()), so tests
/// move it with a manual clock.
class Timer {
public:
    [[nodiscard]] static std::uint64_t getCurrentTicks();
    /// Whole milliseconds of `ticks`, exact for every 64-bit tick count.
    [[nodiscard]] static std::uint64_t convertTicksToMS(std::uint64_t ticks);
};

namespace DETAIL {

/// Ticks per second from a timebase of numer/denom nanoseconds per tick.
[[nodiscard]] std::uint64_t ticksPerSecond(std::uint32_t numer, std::uint32_t denom);
[[nodiscard]] std::uint64_t convertTicksToMS(std::uint64_t ticks, std::uint64_t ticksPerSecond);

} // namespace DETAIL

} // namespace Qor::GP
