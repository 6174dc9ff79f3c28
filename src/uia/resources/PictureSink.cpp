#include "uia/resources/PictureSink.h"

#include <algorithm>

namespace Qor::UIA {

bool hasTranslucentPixel(const std::uint32_t* pixels, std::size_t n) noexcept
{
    // AND of the words keeps 0xFF in the alpha byte only while every pixel is opaque; blocks
    // short enough to stop soon after the first translucent pixel, long enough to vectorise.
    constexpr std::size_t kBlock = 1024;
    std::uint32_t all = 0xFF000000u;
    for (std::size_t start = 0; start < n; start += kBlock) {
        const std::size_t stop = std::min(n, start + kBlock);
        for (std::size_t i = start; i < stop; ++i)
            all &= pixels[i];
        if ((all & 0xFF000000u) != 0xFF000000u)
            return true;
    }
    return false;
}

} // namespace Qor::UIA
