#pragma once

#include <cstddef>
#include <cstdint>

namespace Qor::UIA {

/// Nearest-neighbour resampling of 32-bit pixels (rows without gaps) of the whole source onto
/// the whole destination, corner pixels onto corner pixels.
void resize_via_gil_nearest(const std::uint8_t* src, std::size_t w, std::size_t h, std::uint8_t* dst,
                            std::size_t w2, std::size_t h2);

/// Bilinear resampling of 32-bit pixels, the four 8-bit channels alike, whole onto whole.
void resizeBilinear(const std::uint32_t* src, std::size_t w, std::size_t h, std::uint32_t* dst, std::size_t w2,
                    std::size_t h2);

} // namespace Qor::UIA
