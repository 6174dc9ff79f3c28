/*
 * Checks how a DejaVu Sans font draws into a Picture: the per-pixel blend of one hand-made glyph,
 * how that glyph is cut at the clip and picture edges, where the underline goes by the font
 * metrics, and where renderTextMultiline puts each line for each alignment. renderChar draws one
 * glyph bitmap at a pen on the baseline. The multiline tests compare renderTextMultiline with
 * glyphs drawn by renderChar, or with the bounds of the rectangle. The last test compares a whole
 * rendered picture, pixel for pixel, with a TGA reference in the test data directory, and writes
 * that file first when it is absent.
 */
#include "uia/resources/FontTestSupport.h"
#include "uia/resources/ReaderTestSupport.h"

#include "support/TempDir.h"
#include "uia/resources/Picture.h"

#include <gtest/gtest.h>

#include <fstream>

namespace Qor::UIA {
namespace {

using namespace Testing;

// A 2-by-2 glyph of uniform coverage whose advance is 3 pixels in FreeType's 26.6 fixed point.
// Left 1 and top 2 put its pixels one column right of the pen and in the two rows above the
// baseline, so with the pen at (0, 2) it covers x 1..2 and y 0..1.
DETAIL::FTCharBitmap squareGlyph(std::uint8_t coverage)
{
    DETAIL::FTCharBitmap glyph;
    glyph.advance = 3 * 64;
    glyph.top = 2;
    glyph.left = 1;
    glyph.width = 2;
    glyph.rows = 2;
    glyph.pitch = 2;
    glyph.coverage.assign(4, coverage);
    return glyph;
}

TEST(FontRender, GlyphBlendRule)
{
    FontEngine engine;
    const auto font = makeDejaVu(engine, 12);
    // Each case fills the picture with `destination`, draws the glyph once with `colour` and reads
    // one covered pixel, so each expected value pins the blend of one coverage, colour and
    // destination.
    const struct {
        std::uint8_t coverage;
        std::uint32_t colour;
        std::uint32_t destination;
        std::uint32_t result;
    } cases[] = {
        {255, 0xFFFFFFFFu, 0xFF000000u, 0xFFFEFEFEu}, // full cover gives 254, not 255
        {1, 0xFEFFFFFFu, 0x00000000u, 0x00000000u},   // t = 254: not drawn
        {1, 0xFFFFFFFFu, 0x10000000u, 0x11000000u},   // t = 1: alpha adds, colours hardly move
        {128, 0xFF0000FFu, 0x80FF0000u, 0xFF7F007Fu},
        {255, 0x00FFFFFFu, 0x12345678u, 0x12345678u}, // transparent colour draws nothing
    };
    for (const auto& c : cases) {
        Picture picture;
        ASSERT_TRUE(picture.setSize(4, 4));
        picture.clear(c.destination);
        font->renderChar(picture, 0, 2, squareGlyph(c.coverage), c.colour);
        // (1, 0) lies inside the glyph, (0, 0) one column left of it and (1, 2) on the baseline
        // row, which a top of 2 keeps clear.
        EXPECT_EQ(picture.getPixelUC(1, 0), c.result) << std::hex << c.colour << " over " << c.destination;
        EXPECT_EQ(picture.getPixelUC(0, 0), c.destination) << "left of the glyph";
        EXPECT_EQ(picture.getPixelUC(1, 2), c.destination) << "below the baseline";
    }
}

TEST(FontRender, GlyphStaysInsideClipAndPicture)
{
    FontEngine engine;
    const auto font = makeDejaVu(engine, 12);
    Picture picture;
    ASSERT_TRUE(picture.setSize(4, 4));
    picture.clear(0);
    // The clip covers only columns 2 and 3, so the glyph's column 1 stays 0 while its column 2 is
    // drawn.
    picture.setClipRect({2, 0, 4, 4});
    font->renderChar(picture, 0, 2, squareGlyph(255), 0xFFFFFFFFu);
    EXPECT_EQ(picture.getPixelUC(1, 0), 0u);
    EXPECT_NE(picture.getPixelUC(2, 0), 0u);
    // With the clip off, glyphs hanging over every edge are cut at the picture.
    picture.resetClipRect();
    // Pens that put the 2-by-2 glyph partly or wholly off each side of the 4-by-4 picture; these
    // calls assert nothing and only have to complete.
    for (const GP::Point& pen : {GP::Point{-2, 1}, GP::Point{3, 5}, GP::Point{-5, -5}, GP::Point{10, 2}})
        font->renderChar(picture, pen.x, pen.y, squareGlyph(255), 0xFFFFFFFFu);
}

TEST(FontRender, UnderlineUsesTheFontMetrics)
{
    FontEngine engine;
    const auto font = makeDejaVu(engine, 20, Font::eUnderline);
    const DETAIL::FTRenderCache* cache = font->getRenderCache();
    ASSERT_TRUE(cache);
    // A negative position puts the line below the baseline, which the row computation at `top`
    // relies on.
    ASSERT_LT(cache->getUnderlinePosition(), 0);
    Picture picture;
    ASSERT_TRUE(picture.setSize(20, 30));
    picture.clear(0xFFFFFFFFu);
    DETAIL::FTCharBitmap empty = squareGlyph(0);
    // The glyph has no ink, so every dark pixel comes from the underline. It spans the 3-pixel
    // advance from pen x 2 to x 4 and starts at the baseline minus the position: for a position of
    // -2 that is 10 - (-2) = 12, for `thickness` rows.
    font->renderChar(picture, 2, 10, empty, 0xFF000000u);
    const int top = 10 - cache->getUnderlinePosition();
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inLine = x >= 2 && x < 5 && y >= top && y < top + cache->getUnderlineThickness();
            ASSERT_EQ(picture.getPixelUC(x, y), inLine ? 0xFF000000u : 0xFFFFFFFFu) << x << "," << y;
        }
}

TEST(FontRender, MultilineRestoresOriginAndClipAndKeepsInsideRect)
{
    FontEngine engine;
    const auto font = makeDejaVu(engine, 12);
    Picture picture;
    ASSERT_TRUE(picture.setSize(60, 40));
    picture.clear(0xFFFFFFFFu);
    // Origin (2, 3) shifts everything drawn, so the bounds check below adds 2 and 3 to the
    // rectangle's edges; alignment 0 centres the lines and the last argument is the line spacing.
    picture.setOrigin({2, 3});
    picture.setClipRect({0, 0, 50, 30});
    const GP::Rect clip = picture.getClipRect();
    // Two centred lines in a rectangle too small for them: only what meets it is drawn.
    const GP::Rect r{5, 5, 40, 15};
    font->renderTextMultiline(picture, r, "Wg\nWg", 0xFF000000u, static_cast<Font::eAlignment>(0), 2);
    // The caller's origin and clip must come back unchanged after the call.
    EXPECT_EQ(picture.getOrigin().x, 2);
    EXPECT_EQ(picture.getOrigin().y, 3);
    EXPECT_TRUE(picture.isClipActive());
    EXPECT_EQ(picture.getClipRect(), clip);
    picture.setOrigin({0, 0});
    picture.resetClipRect();
    bool drawn = false;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 60; ++x)
            if (picture.getPixelUC(x, y) != 0xFFFFFFFFu) {
                drawn = true;
                ASSERT_TRUE(x >= r.left + 2 && x < r.right + 2 && y >= r.top + 3 && y < r.bottom + 3) << x << "," << y;
            }
    EXPECT_TRUE(drawn);
}

// Where the first baseline lies for each vertical alignment: the text must be exactly its
// glyphs drawn there, one line below the other.
TEST(FontRender, FirstBaselineOfEachVerticalAlignment)
{
    FontEngine engine;
    const auto font = makeDejaVu(engine, 12);
    DETAIL::FTRenderCache* cache = font->getRenderCache();
    ASSERT_TRUE(cache);
    const int ascent = cache->getAscent(), lineHeight = cache->getLineHeight();
    // `block` is the height of both lines with one spacing between them; each case puts the first
    // baseline one ascent below where that block starts.
    const int spacing = 3, block = 2 * lineHeight + spacing;
    const GP::Rect r{4, 6, 60, 50};
    const GP::Rect small{4, 20, 60, 40}; // less than the two lines: the remainder is negative and odd
    // C++ division truncates toward zero, so an odd negative remainder such as -3 gives -1 and not
    // -2; the centred case on `small` pins that rounding.
    ASSERT_EQ((small.height() - block) % 2 != 0, true);
    const struct {
        const char* what;
        std::uint32_t alignment;
        GP::Rect rect;
        int baseline;
    } cases[] = {
        {"bottom", Font::eBottom, r, r.bottom + ascent - block},
        {"top", Font::eTop, r, r.top + ascent},
        {"centred", 0, r, r.top + ascent + (r.height() - block) / 2},
        {"centred, too small", 0, small, small.top + ascent + (small.height() - block) / 2},
        {"bottom, too small", Font::eBottom, small, small.bottom + ascent - block},
    };
    for (const auto& c : cases) {
        const GP::Rect rect = c.rect;
        Picture text, glyphs;
        for (Picture* p : {&text, &glyphs}) {
            ASSERT_TRUE(p->setSize(64, 56));
            p->clear(0xFFFFFFFFu);
        }
        font->renderTextMultiline(text, rect, "H\nH", 0xFF000000u,
                                  static_cast<Font::eAlignment>(c.alignment | Font::eLeft), spacing);
        // The reference is clipped to the rectangle just as the text is, and it is built from the
        // cache's own 'H' bitmap at the computed baselines.
        glyphs.setClipRect(rect);
        const DETAIL::FTCharBitmap* h = cache->getCharBitmap('H');
        ASSERT_TRUE(h);
        font->renderChar(glyphs, rect.left, c.baseline, *h, 0xFF000000u);
        // A line whose baseline lies below the rectangle is not drawn, even where it would show.
        if (const int second = c.baseline + lineHeight + spacing; second <= rect.bottom)
            font->renderChar(glyphs, rect.left, second, *h, 0xFF000000u);
        // The inked count guards against two pictures that match only because both are blank.
        int inked = 0;
        for (int i = 0; i < 64 * 56; ++i) {
            ASSERT_EQ(text.getData()[i], glyphs.getData()[i]) << c.what << " at " << i % 64 << "," << i / 64;
            inked += glyphs.getData()[i] != 0xFFFFFFFFu;
        }
        EXPECT_GT(inked, 10) << c.what;
    }
}

/// Pictures written as top-down 32-bit run-length TGA files, which the picture readers read back.
void writeTga(const Picture& picture, const std::string& path)
{
    const int w = picture.getWidth();
    const int h = picture.getHeight();
    // The values 10 and 0x20 are TGA's run-length true-colour image type and the descriptor bit
    // for rows stored top first, which matches the picture's row order.
    Bytes b = tga(10, 32, w, h, 0x20, {});
    const std::uint32_t* p = picture.getData();
    const std::size_t n = std::size_t(w) * std::size_t(h);
    const auto put = [&b](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(std::uint8_t(v >> (8 * i)));
    };
    // Each packet header holds its pixel count minus one in the low 7 bits, so a packet covers at
    // most 128 pixels; the high bit marks a repeat packet, whose single pixel stands for the whole
    // run. For A A A B this writes 0x82 A, then 0x00 B.
    for (std::size_t i = 0; i < n;) {
        std::size_t run = 1;
        while (i + run < n && run < 128 && p[i + run] == p[i])
            ++run;
        if (run > 1) {
            b.push_back(std::uint8_t(0x80 | (run - 1)));
            put(p[i]);
        } else {
            // A raw packet grows while each pixel differs from the one before it, and stops at a
            // pair of equal pixels.
            while (i + run < n && run < 128 && p[i + run] != p[i + run - 1])
                ++run;
            b.push_back(std::uint8_t(run - 1));
            for (std::size_t k = 0; k < run; ++k)
                put(p[i + k]);
        }
        i += run;
    }
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
}

TEST(FontRender, TextMatchesTheCommittedReference)
{
    FontEngine engine;
    Picture picture;
    ASSERT_TRUE(picture.setSize(240, 120));
    picture.clear(0xFFFFFFFFu);
    const auto small = makeDejaVu(engine, 12);
    const auto large = makeDejaVu(engine, 20, Font::eHinting);
    small->renderTextMultiline(picture, {4, 4, 236, 40}, "Vessa 61 \xE2\x80\x94 \xC3\x9C" "ber\nsecond line, right",
                               0xFF202060u, static_cast<Font::eAlignment>(Font::eTop | Font::eRight), 1);
    large->renderTextMultiline(picture, {4, 44, 236, 116}, "Centred \xE4\xB8\x80 text\nin two lines", 0xC0A01010u,
                               static_cast<Font::eAlignment>(0), 0);

    const std::string path = std::string(QOR_TESTDATA_DIR) + "/text/dejavu-sans.tga";
    const auto existing = testing_support::readFileIfPresent(path);
    // With no reference yet, the picture is written out as the reference and the test fails, so
    // the file is looked at before it is kept.
    if (!existing) {
        writeTga(picture, path);
        FAIL() << "reference written to " << path << "; look at it and commit it";
    }
    const Decoded reference = decode(eFormat::eTga, *existing);
    ASSERT_TRUE(reference.ok);
    ASSERT_EQ(reference.width, picture.getWidth());
    ASSERT_EQ(reference.height, picture.getHeight());
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            ASSERT_EQ(picture.getPixelUC(x, y), reference.at(x, y)) << "at " << x << "," << y;
}

} // namespace
} // namespace Qor::UIA
