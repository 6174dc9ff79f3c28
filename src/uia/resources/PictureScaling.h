#pragma once

#include <cstddef>
#include <cstdint>

namespace Qor::UIA {

/// Nearest-neighbour resampling of 32-bit pixels (rows without gaps) of the whole source onto
/// the whole destination, corner pixels onto corner pixels.
void resize_via_gil_nearest(const std::uint8_t* src, std::size_t w, std::size_t h, std::uint8_t* dst,
                            std::size_t w2, std::size_t h2);

/// Smooth resampling of colour words, whole onto whole, weighted by alpha: bilinear down to half
/// the size, an average over each destination pixel's source area below that. A destination
/// pixel left with alpha 0 is 0.
void resizeSmooth(const std::uint32_t* src, std::size_t w, std::size_t h, std::uint32_t* dst, std::size_t w2,
                  std::size_t h2);
/// resizeSmooth without the road it takes on processors with AVX2: the road of the others.
void resizeSmoothPortable(const std::uint32_t* src, std::size_t w, std::size_t h, std::uint32_t* dst,
                          std::size_t w2, std::size_t h2);
/// The same resampling tap by tap, every pixel on its own: resizeSmooth's reference, which
/// resizeSmooth follows to the bit on its faster bilinear road.
void resizeSmoothByTaps(const std::uint32_t* src, std::size_t w, std::size_t h, std::uint32_t* dst,
                        std::size_t w2, std::size_t h2);

} // namespace Qor::UIA
