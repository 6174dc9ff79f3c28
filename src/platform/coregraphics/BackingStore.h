#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::cg {

/// The pixels of a window or an image: width x height device pixels of 0xAARRGGBB words,
/// rows top first. Device space is y-up, so device row y is stored at height - 1 - y.
class BackingStore {
public:
    BackingStore() = default;
    BackingStore(int width, int height, std::uint32_t fill = 0);

    /// Resizes, keeping the top-left part that still fits; new pixels get `fill`.
    void resize(int width, int height, std::uint32_t fill = 0);
    void fill(std::uint32_t colour);

    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }
    /// A stored row, top first.
    [[nodiscard]] std::uint32_t* row(int y) { return m_pixels.data() + std::size_t(y) * std::size_t(m_width); }
    [[nodiscard]] const std::uint32_t* row(int y) const
    {
        return m_pixels.data() + std::size_t(y) * std::size_t(m_width);
    }
    [[nodiscard]] std::uint32_t pixel(int x, int y) const { return row(y)[x]; }
    [[nodiscard]] const std::vector<std::uint32_t>& pixels() const { return m_pixels; }

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

} // namespace platform::cg
