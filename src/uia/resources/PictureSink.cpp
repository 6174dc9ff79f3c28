#include "uia/resources/PictureSink.h"

namespace Qor::UIA {

bool hasTranslucentPixel(const std::uint32_t* pixels, std::size_t n) noexcept
{
    // AND of all words keeps 0xFF in the alpha byte only when every pixel is opaque.
    std::uint32_t all = 0xFF000000u;
    for (std::size_t i = 0; i < n; ++i)
        all &= pixels[i];
    return (all & 0xFF000000u) != 0xFF000000u;
}

} // namespace Qor::UIA
