#include "uia/resources/FTRenderCache.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <cmath>
#include <cstring>

namespace Qor::UIA::DETAIL {

namespace {

constexpr char32_t kFallback = '?';

/// Coverage bytes of a rendered slot, whatever its pixel mode, rows top first.
bool copyCoverage(FT_Library library, const FT_Bitmap& source, FTCharBitmap& glyph)
{
    FT_Bitmap gray;
    FT_Bitmap_Init(&gray);
    const FT_Bitmap* bitmap = &source;
    int levels = 256;
    if (source.pixel_mode != FT_PIXEL_MODE_GRAY) {
        if (FT_Bitmap_Convert(library, &source, &gray, 1) != 0) {
            FT_Bitmap_Done(library, &gray);
            return false;
        }
        bitmap = &gray;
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
        if (levels == 256)
            std::memcpy(out, row, std::size_t(glyph.width));
        else
            for (int i = 0; i < glyph.width; ++i)
                out[i] = std::uint8_t(levels > 1 ? row[i] * 255 / (levels - 1) : 0);
    }
    FT_Bitmap_Done(library, &gray);
    return true;
}

} // namespace

FTRenderCache::FTRenderCache(FTLibraryPtr library, FTFontBytes bytes, FT_FaceRec_* face, int pixelSize, bool hinting)
    : m_library(std::move(library)), m_bytes(std::move(bytes)), m_face(face), m_pixelSize(pixelSize), m_hinting(hinting)
{
    const double px = pixelSize;
    if (face->units_per_EM != 0) {
        const double upem = face->units_per_EM;
        m_lineHeight = int(std::lround((face->bbox.yMax - face->bbox.yMin) * px / upem));
        m_ascent = int(std::lround(face->bbox.yMax * px / upem));
        m_underlinePosition = int(std::lround(face->underline_position * px / upem));
        m_underlineThickness = int(std::ceil(face->underline_thickness * px / upem));
    } else {
        // A bitmap-only face has no design units: take the size's own metrics.
        const FT_Size_Metrics& m = face->size->metrics;
        m_lineHeight = int((m.height + 63) / 64);
        m_ascent = int((m.ascender + 63) / 64);
        m_underlinePosition = -1;
        m_underlineThickness = 1;
    }
    if (m_ascent - m_underlinePosition >= m_lineHeight)
        ++m_lineHeight;
}

FTRenderCache::~FTRenderCache()
{
    FT_Done_Face(m_face);
}

const FTCharBitmap* FTRenderCache::getCharBitmap(char32_t c)
{
    if (c < m_latin.size() && m_latin[c])
        return m_latin[c];
    if (const auto it = m_glyphs.find(c); it != m_glyphs.end())
        return &it->second;
    if (const FTCharBitmap* glyph = load(c))
        return glyph;
    if (const auto it = m_glyphs.find(kFallback); it != m_glyphs.end())
        return &it->second;
    return c == kFallback ? nullptr : load(kFallback);
}

const FTCharBitmap* FTRenderCache::load(char32_t c)
{
    const FT_UInt index = FT_Get_Char_Index(m_face, c);
    if (index == 0)
        return nullptr;
    const FT_Int32 flags = m_hinting ? (FT_LOAD_RENDER | FT_LOAD_NO_AUTOHINT) : (FT_LOAD_RENDER | FT_LOAD_NO_HINTING);
    if (FT_Load_Glyph(m_face, index, flags) != 0)
        return nullptr;
    const FT_GlyphSlot slot = m_face->glyph;
    FTCharBitmap glyph;
    glyph.advance = static_cast<std::int32_t>(slot->advance.x);
    glyph.top = slot->bitmap_top;
    glyph.left = slot->bitmap_left;
    if (!copyCoverage(m_library.get(), slot->bitmap, glyph))
        return nullptr;
    const FTCharBitmap* stored = &m_glyphs.emplace(c, std::move(glyph)).first->second;
    if (c < m_latin.size())
        m_latin[c] = stored;
    return stored;
}

} // namespace Qor::UIA::DETAIL
