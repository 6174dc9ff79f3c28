#pragma once

#include <cstdint>

namespace Qor::UIA {

/// Names a delayed call of the application; counts up from 0.
using TimerHandle = std::uint64_t;

} // namespace Qor::UIA
