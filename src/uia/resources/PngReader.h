#pragma once

#include "gp/Stream.h"
#include "uia/resources/PictureSink.h"

namespace Qor::UIA {

/// Decodes a PNG file from a stream's storage into colour words through libpng.
class PngReader {
public:
    /// False for anything libpng refuses, a short read, or a size the sink does not accept.
    /// The alpha-channel flag is always set: true only when detectAlpha is on, the image ends
    /// with an alpha channel (its own, or from a tRNS chunk) and some pixel is not opaque.
    [[nodiscard]] static bool read(GP::Stream& stream, PictureSink& sink, bool detectAlpha);
};

} // namespace Qor::UIA
