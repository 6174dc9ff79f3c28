#pragma once

#include <cstdint>

namespace Qor::PXL {

/// Four distances around a widget's content, or around the widget in a stacking parent.
struct Margin {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    bool operator==(const Margin&) const = default;
};

} // namespace Qor::PXL
