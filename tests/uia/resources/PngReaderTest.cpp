/*
 * Decodes each PNG fixture into 32-bit ARGB words and compares every pixel with a word computed by
 * the shared fixture functions. One table covers each colour type, bit depth, transparency key and
 * interlacing. A second pass runs the same table with detection off and the alpha flag preset to
 * true. A last test reads through a file stream instead of memory.
 */
#include "uia/resources/PictureFixtures.h"
#include "uia/resources/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

namespace Qor::UIA {
namespace {

using namespace Fixtures;
using namespace Testing;

// Builds a word with the same level in all three colour channels and the given alpha, the form
// grey pixels must come back in.
std::uint32_t gray(unsigned level, unsigned alpha = 255)
{
    return argb(alpha, level, level, level);
}

struct PngCase {
    const char* file;
    int width;
    int height;
    // Maps pixel coordinates to the exact word the reader must produce there.
    std::function<std::uint32_t(int, int)> expected;
    bool alphaFlag; // with detectAlpha on
};

// Keyed pixels come back with alpha zero: in rgb8-key the key colour keeps its RGB bits, while
// gray8, with no key, shows the key level as an ordinary opaque grey.
const PngCase kPngCases[] = {
    {"rgba8.png", kPngWidth, kPngHeight, rgbaPixel, true},
    {"rgba16.png", kPngWidth, kPngHeight, rgbaPixel, true},
    {"rgb8.png", kPngWidth, kPngHeight, opaquePixel, false},
    {"rgb8-key.png", kPngWidth, kPngHeight,
     [](int x, int y) { return isKeyed(x, y) ? kRgbKey & 0x00FFFFFFu : opaquePixel(x, y); }, true},
    {"gray8.png", kPngWidth, kPngHeight, [](int x, int y) { return gray(isKeyed(x, y) ? kGrayKey : grayLevel(x, y)); },
     false},
    {"gray8-key.png", kPngWidth, kPngHeight,
     [](int x, int y) { return isKeyed(x, y) ? gray(kGrayKey, 0) : gray(grayLevel(x, y)); }, true},
    {"gray1.png", kPngWidth, kPngHeight, [](int x, int y) { return gray((x + y) % 2 ? 255 : 0); }, false},
    {"graya8.png", kPngWidth, kPngHeight, [](int x, int y) { return gray(grayLevel(x, y), rgbaPixel(x, y) >> 24); },
     true},
    {"palette.png", kPngWidth, kPngHeight, [](int x, int y) { return kPalette[paletteIndex(x, y)]; }, true},
    {"palette-opaque.png", kPngWidth, kPngHeight,
     [](int x, int y) { return kPalette[paletteIndex(x, y)] | 0xFF000000u; }, false},
    {"interlaced.png", kInterlacedWidth, kInterlacedHeight, rgbaPixel, true},
};

TEST(PngReader, DecodesEveryColourTypeToExpectedWords)
{
    for (const PngCase& c : kPngCases) {
        SCOPED_TRACE(c.file);
        // Each fixture is decoded with the defaults, so detection is on and the flag starts false.
        const Decoded d = decode(eFormat::ePng, fixture(c.file));
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d.width, c.width);
        ASSERT_EQ(d.height, c.height);
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                ASSERT_EQ(d.at(x, y), c.expected(x, y)) << "at " << x << "," << y;
        // Only files with transparency set the flag; rgb8, gray8, gray1 and palette-opaque leave
        // it false.
        EXPECT_EQ(d.alpha, c.alphaFlag);
    }
}

TEST(PngReader, AlphaFlagIsFalseWithoutDetection)
{
    for (const PngCase& c : kPngCases) {
        SCOPED_TRACE(c.file);
        // The flag starts true here, so expecting false shows that the PNG reader clears it rather
        // than leaving the preset value.
        const Decoded d = decode(eFormat::ePng, fixture(c.file), false, true);
        ASSERT_TRUE(d.ok);
        EXPECT_FALSE(d.alpha);
    }
}

TEST(PngReader, ReadsFromFileStorage)
{
    // Same rgba8 bytes as in the table, but read through a FileStream.
    const Decoded d = decodeFile(eFormat::ePng, std::string(QOR_TESTDATA_DIR) + "/pictures/rgba8.png");
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.at(3, 2), rgbaPixel(3, 2));
}

} // namespace
} // namespace Qor::UIA
