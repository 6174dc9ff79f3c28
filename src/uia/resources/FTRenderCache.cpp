#include "uia/resources/FTRenderCache.h"

#include "uia/resources/FTGlyphCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>

namespace Qor::UIA::DETAIL {

namespace {

constexpr char32_t kFallback = '?';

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
    if (!copyGlyphCoverage(m_library.get(), slot->bitmap, glyph))
        return nullptr;
    const FTCharBitmap* stored = &m_glyphs.emplace(c, std::move(glyph)).first->second;
    if (c < m_latin.size())
        m_latin[c] = stored;
    return stored;
}

} // namespace Qor::UIA::DETAIL
