/*
 * Turns a FreeType bitmap of any pixel mode into the glyph's top-first 8-bit coverage. Modes other
 * than 8-bit gray are first converted to gray, and their few levels are stretched to 0..255.
 */
#include "uia/resources/FTGlyphCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <cstring>

namespace Qor::UIA::DETAIL {

bool copyGlyphCoverage(FT_LibraryRec_* library, const FT_Bitmap_& source, FTCharBitmap& glyph)
{
    FT_Bitmap gray;
    FT_Bitmap_Init(&gray);
    const FT_Bitmap* bitmap = &source;
    // An 8-bit gray source already spans 256 levels and is copied row by row as it is.
    int levels = 256;
    if (source.pixel_mode != FT_PIXEL_MODE_GRAY) {
        // Alignment 1 packs the converted rows. On failure the glyph is left unchanged.
        if (FT_Bitmap_Convert(library, &source, &gray, 1) != 0) {
            FT_Bitmap_Done(library, &gray);
            return false;
        }
        bitmap = &gray;
        // Converted values run from 0 to num_grays - 1, for example 0..1 for a 1-bit strike.
        levels = gray.num_grays;
    }
    glyph.width = static_cast<std::int32_t>(bitmap->width);
    glyph.rows = static_cast<std::int32_t>(bitmap->rows);
    glyph.pitch = glyph.width;
    glyph.coverage.resize(std::size_t(glyph.width) * std::size_t(glyph.rows));
    const int stride = bitmap->pitch;
    for (int r = 0; r < glyph.rows; ++r) {
        // A negative pitch lists the rows bottom first.
        const unsigned char* row = stride >= 0 ? bitmap->buffer + std::ptrdiff_t(r) * stride
                                               : bitmap->buffer + std::ptrdiff_t(glyph.rows - 1 - r) * -stride;
        std::uint8_t* out = glyph.coverage.data() + std::size_t(r) * std::size_t(glyph.width);
        // Fewer levels are stretched to 0..255: with 4 levels, value 2 becomes 2*255/3 = 170, and
        // 1-bit value 1 becomes 255.
        if (levels == 256)
            std::memcpy(out, row, std::size_t(glyph.width));
        else
            for (int i = 0; i < glyph.width; ++i)
                out[i] = std::uint8_t(levels > 1 ? row[i] * 255 / (levels - 1) : 0);
    }
    // Frees the converted copy; on the gray path this is still the empty bitmap from
    // FT_Bitmap_Init.
    FT_Bitmap_Done(library, &gray);
    return true;
}

} // namespace Qor::UIA::DETAIL
