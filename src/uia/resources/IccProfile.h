#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace Qor::UIA {

/// Joins the ICC profile that a JPEG file carries in its APP2 markers.
class IccProfile {
public:
    /// One saved marker: its code (0xE2 for APP2) and its payload.
    struct Marker {
        int code = 0;
        std::span<const std::uint8_t> data;
    };

    /// The profile's bytes in chunk order, or empty when there is none or its chunks do not
    /// form one whole sequence (count differing between chunks, a number of 0 or above the
    /// count, a number twice, a number missing).
    [[nodiscard]] static std::vector<std::uint8_t> assemble(std::span<const Marker> markers);
};

} // namespace Qor::UIA
