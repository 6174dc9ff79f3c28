#pragma once

#include "gp/CharSequence.h"
#include "gp/Rect.h"
#include "gp/Stream.h"
#include "uia/resources/FTRenderCache.h"
#include "uia/resources/FreeType.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>

namespace Qor::UIA {

class Picture;

/// One font file at one pixel size, measured and drawn by code point (no shaping, no kerning).
/// It keeps a render cache per backing scale; caches of equal file, size and hinting are shared
/// through the engine. Text is UTF-8: invalid bytes are skipped, never thrown on.
class Font {
public:
    enum eStyle : std::uint32_t {
        eBold = 0x1,
        eItalic = 0x2,
        eUnderline = 0x4,
        eFamily = 0x8,
        eHinting = 0x10,
    };
    enum eAlignment : std::uint32_t {
        eRight = 0x1,
        eBottom = 0x10,
        eTop = 0x100,
        eLeft = 0x1000,
    };
    enum eRounding : std::int32_t {
        eNearest = 0,
        eFloor = 1,
        eCeil = 2,
    };

    struct CreateData {
        std::string name;
        std::uint32_t resourceId = 0;
        std::int32_t size = 0;
        std::uint32_t style = 0;
        /// The engine's handle; null stands for the system engine.
        DETAIL::FreeType* engine = nullptr;

        /// By resource id, size, style and name; the engine is not compared.
        [[nodiscard]] bool operator<(const CreateData& o) const
        {
            return std::tie(resourceId, size, style, name) < std::tie(o.resourceId, o.size, o.style, o.name);
        }
    };

    /// Font bytes from the resource "TTFd" with the data's resource id; none for id 0.
    explicit Font(const CreateData& data);
    /// Font bytes from the caller's stream: a share of its storage's bytes where it can hand
    /// them out, else read whole once. The stream may go once the font is made.
    Font(GP::Stream& stream, const CreateData& data);

    /// Makes the render cache at the current scale when there is none. True when one was made.
    bool create(const CreateData& data, const std::vector<std::uint8_t>& bytes);

    void setBackingScaleFactor(float scale) const;

    /// Sum of the advances up to len bytes (-1: no limit), a NUL or the first line feed.
    [[nodiscard]] int getStringWidth(const char* text, int len) const;
    [[nodiscard]] int getStringWidthMultiline(const std::string& text) const;
    /// The byte offset of the character at x on the first line.
    [[nodiscard]] int getCharPos(const char* text, int x, eRounding rounding) const;
    /// Whether every character of the text has a glyph of its own, in the face or in the fallback
    /// face found for it, so none is drawn as '?'. False for a font without glyphs.
    [[nodiscard]] bool hasGlyphs(const std::string& text) const;
    /// The line height; 10 without glyphs.
    [[nodiscard]] int getCharHeight() const;
    [[nodiscard]] int getHorizontalAlignmentOffset(const char* line, eAlignment alignment, int width) const;

    /// One glyph with its pen at (x, y), y being the baseline.
    void renderChar(Picture& picture, int x, int y, const DETAIL::FTCharBitmap& glyph, std::uint32_t colour) const;
    /// The text's lines inside r, aligned, with lineSpacing extra pixels between lines.
    void renderTextMultiline(Picture& picture, const GP::Rect& r, const GP::CharSequence<char>& text,
                             std::uint32_t colour, eAlignment alignment, int lineSpacing) const;

    /// The render cache of the current scale, or null (a font without glyphs).
    [[nodiscard]] DETAIL::FTRenderCache* getRenderCache() const;
    [[nodiscard]] float getBackingScaleFactor() const { return m_currentScale; }
    [[nodiscard]] int getSize() const { return m_size; }

private:
    bool allocateFont(const CreateData& data, GP::SharedBytes bytes);
    /// Makes the font of the whole content of `stream`, shared or read.
    void allocateFontFrom(GP::Stream& stream, const CreateData& data);
    [[nodiscard]] DETAIL::FontKey key() const;
    [[nodiscard]] int lineWidthUpTo(const char* line, const char* end, int limit) const;
    /// Where a line of [line, end) starts in `width` pixels under a right or centred alignment.
    [[nodiscard]] int alignmentOffset(const char* line, const char* end, eAlignment alignment, int width) const;

    DETAIL::FreeType* m_engine = nullptr;
    mutable std::map<float, std::shared_ptr<DETAIL::FTRenderCache>> m_renderCaches;
    std::uint32_t m_resourceId = 0;
    std::string m_name;
    std::int32_t m_size = 0;
    mutable float m_currentScale = 1.0f;
    bool m_underline = false;
    bool m_hinting = false;
};

} // namespace Qor::UIA
