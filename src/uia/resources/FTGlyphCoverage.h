#pragma once

#include "uia/resources/FTRenderCache.h"

struct FT_Bitmap_;

namespace Qor::UIA::DETAIL {

/// Fills the glyph's size and 8-bit coverage (rows top first, pitch = width) from a rendered
/// bitmap of any pixel mode: bitmap strikes come as 1, 2 or 4 bits per pixel, or in colour.
bool copyGlyphCoverage(FT_LibraryRec_* library, const FT_Bitmap_& source, FTCharBitmap& glyph);

} // namespace Qor::UIA::DETAIL
