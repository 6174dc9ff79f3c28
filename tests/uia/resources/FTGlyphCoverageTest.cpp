#include "uia/resources/FTGlyphCoverage.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <gtest/gtest.h>

namespace Qor::UIA {
namespace {

class FTGlyphCoverage : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&m_library), 0); }
    void TearDown() override { FT_Done_FreeType(m_library); }

    /// Coverage of a bitmap of the given mode whose rows lie `rowBytes` apart in `bytes`.
    std::vector<std::uint8_t> convert(FT_Pixel_Mode mode, unsigned width, std::vector<std::uint8_t> bytes, int pitch,
                                      unsigned grays = 0)
    {
        FT_Bitmap bitmap{};
        bitmap.rows = unsigned(bytes.size() / unsigned(std::abs(pitch)));
        bitmap.width = width;
        bitmap.pitch = pitch;
        bitmap.buffer = bytes.data();
        bitmap.pixel_mode = static_cast<unsigned char>(mode);
        bitmap.num_grays = static_cast<unsigned short>(grays);
        DETAIL::FTCharBitmap glyph;
        EXPECT_TRUE(DETAIL::copyGlyphCoverage(m_library, bitmap, glyph));
        EXPECT_EQ(glyph.width, int(width));
        EXPECT_EQ(glyph.pitch, int(width));
        EXPECT_EQ(glyph.coverage.size(), std::size_t(glyph.width) * std::size_t(glyph.rows));
        return glyph.coverage;
    }

    FT_Library m_library = nullptr;
};

TEST_F(FTGlyphCoverage, EveryPixelModeBecomesFullRangeCoverageTopRowFirst)
{
    // 10 pixels of 1 bit in 2 bytes per row: the strike's real row width, not 10 bytes.
    EXPECT_EQ(convert(FT_PIXEL_MODE_MONO, 10, {0xA0, 0x40, 0xFF, 0xC0}, 2),
              (std::vector<std::uint8_t>{255, 0, 255, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255}));
    // Rows flowing upwards (negative pitch) come out top first.
    EXPECT_EQ(convert(FT_PIXEL_MODE_MONO, 2, {0x40, 0x80}, -1), (std::vector<std::uint8_t>{255, 0, 0, 255}));
    // 2 bits per pixel: levels 0..3.
    EXPECT_EQ(convert(FT_PIXEL_MODE_GRAY2, 4, {0x1B}, 1, 4), (std::vector<std::uint8_t>{0, 85, 170, 255}));
    // 8-bit gray with padding in the row: only the pixels are kept.
    EXPECT_EQ(convert(FT_PIXEL_MODE_GRAY, 3, {1, 2, 3, 99, 4, 5, 6, 99}, 4, 256),
              (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6}));
}

} // namespace
} // namespace Qor::UIA
