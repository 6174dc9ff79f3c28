/*
 * Keeps the FreeType library and a map from font key to font bytes, and hands out render caches
 * per (pixel size, hinting). createRenderCache registers the bytes through addFont the first time
 * it sees a key. generateFontFace then reuses a live cache from the font's weak map. Otherwise it
 * opens a memory face, selects the Unicode charmap and the size, and records the new cache weakly.
 */
#include "uia/resources/FreeType.h"

#include "gp/DebugTrace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>
#include <utility>

namespace Qor::UIA::DETAIL {

namespace {

FTLibraryPtr initLibrary()
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return {};
    // A failed init leaves a null pointer, and every later face request then returns null.
    return FTLibraryPtr(library, [](FT_Library l) { FT_Done_FreeType(l); });
}

/// FreeType's own text for an error code.
const char* freeTypeMessage(FT_Error error)
{
#undef FTERRORS_H_
// FT_ERRORS_H expands each error through these macros, so the header becomes a brace initialiser
// of {code, text} pairs ended by {0, nullptr}. The undef above lets the header be included again.
#define FT_ERRORDEF(e, v, s) {e, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST {0, nullptr}};
    static const struct {
        int code;
        const char* text;
    } s_messages[] =
#include FT_ERRORS_H
    for (const auto& m : s_messages)
        if (m.code == error && m.text)
            return m.text;
    return "unknown error";
}

} // namespace

FreeType::FreeType(std::shared_ptr<FTFallbackFaces> fallback)
    : m_library(initLibrary()), m_fallback(std::move(fallback))
{
}

FreeType::~FreeType() = default;

std::shared_ptr<FTRenderCache> FreeType::createRenderCache(const FontKey& key, FaceKey face, FTFontBytes bytes)
{
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) {
        if (bytes.empty())
            return nullptr;
        return generateFontFace(addFont(key, std::move(bytes)), face);
    }
    return generateFontFace(it->second, face);
}

FTFontData& FreeType::addFont(const FontKey& key, FTFontBytes bytes, long faceIndex)
{
    auto [it, inserted] = m_fonts.try_emplace(key);
    if (inserted) {
        it->second.bytes = std::move(bytes);
        it->second.faceIndex = faceIndex;
    }
    return it->second;
}

std::shared_ptr<FTRenderCache> FreeType::generateFontFace(FTFontData& font, FaceKey key)
{
    if (auto it = font.faces.find(key); it != font.faces.end()) {
        if (auto live = it->second.lock())
            return live;
        // An expired entry is removed so that the fresh cache made below takes its slot.
        font.faces.erase(it);
    }
    // A size of 0 or less would reach FreeType as a huge unsigned size. A huge size comes from a
    // style sheet and would cost seconds and hundreds of megabytes per glyph.
    if (key.first > s_maxPixelSize)
        GP::DebugTrace::printLine(nullptr, "font: pixel size " + std::to_string(key.first) + " refused (" +
                                               freeTypeMessage(FT_Err_Invalid_Pixel_Size) + ", at most " +
                                               std::to_string(s_maxPixelSize) + ")");
    if (!m_library || key.first <= 0 || key.first > s_maxPixelSize || font.bytes.empty())
        return nullptr;
    FT_Face face = nullptr;
    const FT_Long size = FT_Long(font.bytes.size());
    // FreeType reads the face directly from font.bytes, which is why the cache is handed those
    // bytes to keep.
    if (FT_New_Memory_Face(m_library.get(), font.bytes.data(), size, font.faceIndex, &face) != 0)
        return nullptr;
    // On a charmap or size failure the face is freed here, because no cache owns it yet.
    if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 || FT_Set_Pixel_Sizes(face, 0, FT_UInt(key.first)) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto cache = std::make_shared<FTRenderCache>(m_library, font.bytes, face, key.first, key.second, m_fallback);
    font.faces[key] = cache;
    return cache;
}

} // namespace Qor::UIA::DETAIL
