/*
 * Keeps one FreeType face at a fixed pixel size, with its metrics, rendered glyphs and measured
 * advances. getCharBitmap and getCharAdvance look in their caches first, then ask the face, then
 * the fallback face that fallbackFace finds once per missing character, and last turn to '?'. A
 * borrowed glyph or advance is stored in this cache, so the fallback face is consulted only on the
 * first need. Rendering and measuring load glyphs with the same loadFlags, so measured and drawn
 * advances agree.
 */
#include "uia/resources/FTRenderCache.h"

#include "uia/resources/FTFallbackFaces.h"
#include "uia/resources/FTGlyphCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <cstring>

namespace Qor::UIA::DETAIL {

namespace {

constexpr char32_t kFallback = '?';

} // namespace

FTRenderCache::FTRenderCache(FTLibraryPtr library, FTFontBytes bytes, FT_FaceRec_* face, int pixelSize,
                             bool hinting, std::shared_ptr<FTFallbackFaces> fallback)
    : m_library(std::move(library)), m_bytes(std::move(bytes)), m_face(face), m_pixelSize(pixelSize),
      m_hinting(hinting), m_fallback(std::move(fallback))
{
    const double px = pixelSize;
    if (face->units_per_EM != 0) {
        const double upem = face->units_per_EM;
        // Metrics scale from design units. With 2048 units per em, a bbox of -500..1900 and 16 px,
        // the line height is lround(18.75) = 19 and the ascent is lround(14.84) = 15.
        m_lineHeight = int(std::lround((face->bbox.yMax - face->bbox.yMin) * px / upem));
        m_ascent = int(std::lround(face->bbox.yMax * px / upem));
        m_underlinePosition = int(std::lround(face->underline_position * px / upem));
        m_underlineThickness = int(std::ceil(face->underline_thickness * px / upem));
    } else {
        // A bitmap-only face has no design units: take the size's own metrics.
        const FT_Size_Metrics& m = face->size->metrics;
        // Size metrics are 26.6 fixed point and are rounded up: 1000 becomes 16 pixels.
        m_lineHeight = int((m.height + 63) / 64);
        m_ascent = int((m.ascender + 63) / 64);
        m_underlinePosition = -1;
        m_underlineThickness = 1;
    }
    // Adds one row when the underline, which sits -m_underlinePosition below the baseline, would
    // reach the line's last row.
    if (m_ascent - m_underlinePosition >= m_lineHeight)
        ++m_lineHeight;
    // s_unknown marks a code point that has not been measured yet; -1 means it was measured and
    // has no glyph.
    m_latinAdvances.fill(s_unknown);
}

FTRenderCache::~FTRenderCache()
{
    // Runs before the members are destroyed, so the face goes while its bytes and library are
    // still alive.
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
    // A character with no glyph anywhere uses '?', which is rendered on first need.
    if (const auto it = m_glyphs.find(kFallback); it != m_glyphs.end())
        return &it->second;
    return c == kFallback ? nullptr : load(kFallback);
}

std::int32_t FTRenderCache::getCharAdvance(char32_t c)
{
    std::int32_t advance = loadAdvance(c);
    if (advance < 0 && c != kFallback)
        advance = loadAdvance(kFallback);
    return advance < 0 ? 0 : advance;
}

std::int32_t FTRenderCache::loadAdvance(char32_t c)
{
    // Below 256, load always indexes a rendered glyph in m_latin, so the map lookup below is
    // needed only for higher code points.
    if (c < m_latin.size() && m_latin[c])
        return m_latin[c]->advance;
    std::int32_t* known = nullptr;
    if (c < m_latinAdvances.size()) {
        known = &m_latinAdvances[c];
    } else if (const auto it = m_glyphs.find(c); it != m_glyphs.end()) {
        return it->second.advance;
    } else {
        // References into an unordered_map survive later inserts, so known stays valid.
        known = &m_advances.try_emplace(c, s_unknown).first->second;
    }
    if (*known != s_unknown)
        return *known;
    // Loading without rendering gives the advance that rendering gives (same hinting).
    const FT_UInt index = FT_Get_Char_Index(m_face, c);
    if (index != 0)
        *known = FT_Load_Glyph(m_face, index, loadFlags()) == 0
                     ? static_cast<std::int32_t>(m_face->glyph->advance.x)
                     : -1;
    else if (FTRenderCache* face = fallbackFace(c))
        *known = face->loadAdvance(c); // a fallback face has no fallback of its own
    else
        *known = -1;
    return *known;
}

bool FTRenderCache::hasGlyph(char32_t c)
{
    return hasOwnGlyph(c) || fallbackFace(c);
}

bool FTRenderCache::hasOwnGlyph(char32_t c) const
{
    return FT_Get_Char_Index(m_face, c) != 0;
}

FallbackRequest FTRenderCache::fallbackRequest() const
{
    FallbackRequest request;
    request.family = m_face->family_name ? m_face->family_name : "";
    request.bold = (m_face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    request.italic = (m_face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    request.pixelSize = m_pixelSize;
    return request;
}

FTRenderCache* FTRenderCache::fallbackFace(char32_t c)
{
    if (!m_fallback)
        return nullptr;
    auto [it, isNew] = m_fallbackFaces.try_emplace(c);
    // A null answer is kept as well, so a character that no font has is never searched for again.
    if (isNew)
        it->second = m_fallback->faceFor(fallbackRequest(), m_hinting, c);
    return it->second.get();
}

FT_Int32 FTRenderCache::loadFlags() const
{
    // With hinting on, the font's own hinter is used and never the autohinter.
    return m_hinting ? FT_LOAD_NO_AUTOHINT : FT_LOAD_NO_HINTING;
}

std::optional<FTCharBitmap> FTRenderCache::render(char32_t c)
{
    const FT_UInt index = FT_Get_Char_Index(m_face, c);
    if (index == 0 || FT_Load_Glyph(m_face, index, FT_LOAD_RENDER | loadFlags()) != 0)
        return std::nullopt;
    const FT_GlyphSlot slot = m_face->glyph;
    FTCharBitmap glyph;
    glyph.advance = static_cast<std::int32_t>(slot->advance.x);
    glyph.top = slot->bitmap_top;
    glyph.left = slot->bitmap_left;
    if (!copyGlyphCoverage(m_library.get(), slot->bitmap, glyph))
        return std::nullopt;
    return glyph;
}

const FTCharBitmap* FTRenderCache::load(char32_t c)
{
    // A borrowed glyph is kept here like an own one, so it is looked up as fast.
    std::optional<FTCharBitmap> glyph;
    if (hasOwnGlyph(c))
        glyph = render(c);
    else if (FTRenderCache* face = fallbackFace(c))
        glyph = face->render(c);
    if (!glyph)
        return nullptr;
    // load runs only after the lookups have missed, so emplace always inserts a new entry.
    const FTCharBitmap* stored = &m_glyphs.emplace(c, std::move(*glyph)).first->second;
    if (c < m_latin.size())
        m_latin[c] = stored;
    return stored;
}

} // namespace Qor::UIA::DETAIL
