#pragma once

// Text set with FreeType alone, for comparing with what the program draws: the face fontconfig
// names (asked through fc-match, as a user would), each glyph at its pen, advances rounded to
// pixels, no kerning.

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace testing_support {

/// A face in a font file.
struct FontFace {
    std::string file;
    int index = 0;
    bool operator==(const FontFace&) const = default;
};

/// The face `fc-match` names for the family at this pixel size and this one character.
inline std::optional<FontFace> fontconfigFace(const std::string& family, int pixelSize, char32_t c)
{
    static std::map<std::tuple<std::string, int, char32_t>, std::optional<FontFace>> s_asked;
    const auto key = std::make_tuple(family, pixelSize, c);
    if (const auto it = s_asked.find(key); it != s_asked.end())
        return it->second;
    char pattern[160];
    std::snprintf(pattern, sizeof pattern, "'%s:pixelsize=%d:charset=%x'", family.c_str(), pixelSize,
                  unsigned(c));
    const std::string command = std::string("fc-match -f '%{file}\\n%{index}' ") + pattern;
    const std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe)
        return std::nullopt;
    char file[1024] = {};
    int index = 0;
    std::optional<FontFace> face;
    if (std::fscanf(pipe.get(), "%1023[^\n]\n%d", file, &index) >= 1 && *file)
        face = FontFace{file, index};
    return s_asked[key] = face;
}

/// The code points of valid UTF-8 text.
inline std::u32string codePointsOf(const std::string& utf8)
{
    std::u32string out;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        char32_t c = n == 1 ? b : b & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k)
            c = c << 6 | (static_cast<unsigned char>(utf8[i + std::size_t(k)]) & 0x3F);
        out.push_back(c);
        i += std::size_t(n);
    }
    return out;
}

/// One glyph as FreeType renders it: coverage rows top first.
struct FreeTypeGlyph {
    long advance = 0; ///< 1/64 pixel
    int left = 0, top = 0, width = 0, rows = 0;
    std::vector<std::uint8_t> coverage;
    [[nodiscard]] int advancePixels() const { return int(std::rint(double(advance) / 64.0)); }
    [[nodiscard]] std::uint8_t at(int x, int y) const
    {
        return coverage[std::size_t(y) * std::size_t(width) + std::size_t(x)];
    }
};

/// c's glyph in the face at the pixel size, loaded as the program loads glyphs (hinted without
/// the auto-hinter, or unhinted); none when the face lacks c or cannot be read.
inline std::optional<FreeTypeGlyph> freeTypeGlyph(const FontFace& face, char32_t c, int pixelSize,
                                                  bool hinting)
{
    FT_Library library = nullptr;
    if (FT_Init_FreeType(&library) != 0)
        return std::nullopt;
    std::optional<FreeTypeGlyph> glyph;
    FT_Face ft = nullptr;
    if (FT_New_Face(library, face.file.c_str(), face.index, &ft) == 0) {
        const FT_Int32 flags = FT_LOAD_RENDER | (hinting ? FT_LOAD_NO_AUTOHINT : FT_LOAD_NO_HINTING);
        const FT_UInt index = FT_Get_Char_Index(ft, c);
        if (index != 0 && FT_Set_Pixel_Sizes(ft, 0, FT_UInt(pixelSize)) == 0 &&
            FT_Load_Glyph(ft, index, flags) == 0 && ft->glyph->bitmap.pixel_mode == FT_PIXEL_MODE_GRAY) {
            const FT_GlyphSlot slot = ft->glyph;
            FreeTypeGlyph g;
            g.advance = slot->advance.x;
            g.left = slot->bitmap_left;
            g.top = slot->bitmap_top;
            g.width = int(slot->bitmap.width);
            g.rows = int(slot->bitmap.rows);
            for (int r = 0; r < g.rows; ++r)
                for (int i = 0; i < g.width; ++i)
                    g.coverage.push_back(slot->bitmap.buffer[std::ptrdiff_t(r) * slot->bitmap.pitch + i]);
            glyph = std::move(g);
        }
        FT_Done_Face(ft);
    }
    FT_Done_FreeType(library);
    return glyph;
}

/// The coverage of a line of glyphs on a grid, the pen starting at (x, baseline); where glyphs
/// overlap the larger coverage counts.
class CoverageGrid {
public:
    CoverageGrid(int width, int height)
        : m_width(width), m_height(height), m_cells(std::size_t(width * height), 0)
    {
    }

    /// Places the glyph with its pen at (x, baseline); returns the pen after its advance.
    int place(const FreeTypeGlyph& g, int x, int baseline)
    {
        for (int r = 0; r < g.rows; ++r)
            for (int i = 0; i < g.width; ++i) {
                const int cx = x + g.left + i, cy = baseline - g.top + r;
                if (cx >= 0 && cy >= 0 && cx < m_width && cy < m_height) {
                    std::uint8_t& cell = m_cells[std::size_t(cy * m_width + cx)];
                    cell = std::max(cell, g.at(i, r));
                }
            }
        return x + g.advancePixels();
    }
    [[nodiscard]] std::uint8_t at(int x, int y) const { return m_cells[std::size_t(y * m_width + x)]; }
    [[nodiscard]] int width() const { return m_width; }
    [[nodiscard]] int height() const { return m_height; }

private:
    int m_width, m_height;
    std::vector<std::uint8_t> m_cells;
};

} // namespace testing_support
