#pragma once

#include "gp/SharedBytes.h"

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

struct FT_FaceRec_;
struct FT_LibraryRec_;

namespace Qor::UIA::DETAIL {

class FTFallbackFaces;
struct FallbackRequest;

/// One rendered glyph: 8-bit coverage rows, top row first, `pitch` bytes apart.
struct FTCharBitmap {
    std::int32_t advance = 0; ///< horizontal advance in 1/64 pixel
    std::int32_t top = 0;     ///< rows from the bitmap's top down to the baseline
    std::int32_t left = 0;    ///< columns from the pen to the bitmap
    std::int32_t width = 0;
    std::int32_t rows = 0;
    std::int32_t pitch = 0;
    std::vector<std::uint8_t> coverage;
};

/// The FreeType library handle, shared by the engine and every face made with it, so that a
/// face is always released before the library.
using FTLibraryPtr = std::shared_ptr<FT_LibraryRec_>;
/// A font file's bytes; a face reads them for as long as it lives.
using FTFontBytes = GP::SharedBytes;

/// A face at one pixel size and hinting mode, with its metrics and the glyphs rendered so far.
/// A character the face lacks is measured and drawn with the fallback face found for it, asked
/// for once per character; text the face covers never asks.
class FTRenderCache {
public:
    /// Takes over `face`, which was made from `bytes` with `library`; without `fallback`,
    /// characters the face lacks are '?'.
    FTRenderCache(FTLibraryPtr library, FTFontBytes bytes, FT_FaceRec_* face, int pixelSize, bool hinting,
                  std::shared_ptr<FTFallbackFaces> fallback = nullptr);
    FTRenderCache(const FTRenderCache&) = delete;
    FTRenderCache& operator=(const FTRenderCache&) = delete;
    ~FTRenderCache();

    /// The glyph of c (the face's own, else its fallback face's), else the glyph of '?', else
    /// null. A character the font does not map (glyph 0) counts as missing.
    [[nodiscard]] const FTCharBitmap* getCharBitmap(char32_t c);
    /// The advance (1/64 pixel) that getCharBitmap(c) has, 0 where it gives null, without
    /// rendering a glyph that has not been drawn: measuring a text loads only its metrics.
    [[nodiscard]] std::int32_t getCharAdvance(char32_t c);
    /// Whether c has a glyph of its own, in the face or its fallback face (not the '?').
    [[nodiscard]] bool hasGlyph(char32_t c);
    /// Whether the face itself maps c.
    [[nodiscard]] bool hasOwnGlyph(char32_t c) const;

    [[nodiscard]] int getPixelSize() const { return m_pixelSize; }
    [[nodiscard]] bool getHinting() const { return m_hinting; }
    [[nodiscard]] int getLineHeight() const { return m_lineHeight; }
    [[nodiscard]] int getAscent() const { return m_ascent; }
    [[nodiscard]] int getUnderlinePosition() const { return m_underlinePosition; }
    [[nodiscard]] int getUnderlineThickness() const { return m_underlineThickness; }

private:
    const FTCharBitmap* load(char32_t c);
    /// The face's own glyph of c, rendered; none when it lacks c or FreeType fails.
    [[nodiscard]] std::optional<FTCharBitmap> render(char32_t c);
    /// The face that stands in for c, asked for on the first need only; null when none has c.
    FTRenderCache* fallbackFace(char32_t c);
    [[nodiscard]] FallbackRequest fallbackRequest() const;
    /// The advance of c's own glyph, loaded without rendering; -1 when c has no glyph.
    std::int32_t loadAdvance(char32_t c);
    [[nodiscard]] std::int32_t loadFlags() const;

    FTLibraryPtr m_library;
    FTFontBytes m_bytes;
    FT_FaceRec_* m_face;
    int m_pixelSize;
    bool m_hinting;
    int m_lineHeight = 0;
    int m_ascent = 0;
    int m_underlinePosition = 0;
    int m_underlineThickness = 0;
    std::unordered_map<char32_t, FTCharBitmap> m_glyphs;
    // Direct index for the first 256 code points, pointing into m_glyphs (its nodes never move).
    std::array<const FTCharBitmap*, 256> m_latin{};
    // Advances measured without rendering, -1 for no glyph; the first 256 code points flat.
    static constexpr std::int32_t s_unknown = INT32_MIN;
    std::unordered_map<char32_t, std::int32_t> m_advances;
    std::array<std::int32_t, 256> m_latinAdvances;
    std::shared_ptr<FTFallbackFaces> m_fallback;
    // The fallback face found for each character the face lacks, null where none has it.
    std::unordered_map<char32_t, std::shared_ptr<FTRenderCache>> m_fallbackFaces;
};

} // namespace Qor::UIA::DETAIL
