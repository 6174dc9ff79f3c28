/*
 * Integer point with memberwise equality.
 */
#pragma once

#include <cstdint>

namespace Qor::GP {

struct Point {
    std::int32_t x = 0;
    std::int32_t y = 0;

    bool operator==(const Point&) const = default;
};

} // namespace Qor::GP
