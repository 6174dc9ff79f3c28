#pragma once

#include "gp/Stream.h"
#include "uia/resources/PictureSink.h"

namespace Qor::UIA {

/// Decodes an uncompressed or run-length encoded true-colour TGA file of 32, 24 or 16 bits per
/// pixel. TGA has no signature: any header with a known image type and pixel depth is taken.
class TgaReader {
public:
    /// False for another image type or depth, a zero or refused size, or a file that ends
    /// before every pixel has been read. With detectAlpha the alpha-channel flag becomes true
    /// when some pixel is not opaque, else false; without it the flag is left alone.
    [[nodiscard]] static bool read(GP::Stream& stream, PictureSink& sink, bool detectAlpha);
};

} // namespace Qor::UIA
