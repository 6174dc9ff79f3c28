#pragma once

#include "gp/Stream.h"
#include "uia/resources/PictureSink.h"

namespace Qor::UIA {

/// Decodes a JPEG file from a stream's storage into opaque colour words through libjpeg, with
/// an embedded ICC profile converted to sRGB through lcms2.
class JpegReader {
public:
    /// False for anything libjpeg refuses, a colour space it cannot give, a profile that does
    /// not fit the file, or a size the sink does not accept. With detectAlpha the alpha-channel
    /// flag is set to false; otherwise it is left alone.
    [[nodiscard]] static bool read(GP::Stream& stream, PictureSink& sink, bool detectAlpha);
};

} // namespace Qor::UIA
