/*
 * Owns the pixel buffer of a BackingStore. resize builds a new buffer and copies over the part
 * that still fits.
 */
#include "platform/coregraphics/BackingStore.h"

#include <algorithm>

namespace platform::cg {

BackingStore::BackingStore(int width, int height, std::uint32_t fill)
{
    resize(width, height, fill);
}

void BackingStore::resize(int width, int height, std::uint32_t fill)
{
    // Negative sizes clamp to zero, which leaves an empty buffer.
    width = std::max(width, 0);
    height = std::max(height, 0);
    std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), fill);
    // The copy reads through row(), which still uses the old width, so m_width is updated only
    // after the swap.
    const int keepW = std::min(width, m_width), keepH = std::min(height, m_height);
    for (int y = 0; y < keepH; ++y)
        std::copy_n(row(y), keepW, pixels.data() + std::size_t(y) * std::size_t(width));
    m_pixels.swap(pixels);
    m_width = width;
    m_height = height;
}

void BackingStore::fill(std::uint32_t colour)
{
    std::fill(m_pixels.begin(), m_pixels.end(), colour);
}

} // namespace platform::cg
