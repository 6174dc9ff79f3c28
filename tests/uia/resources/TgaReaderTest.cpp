/*
 * Decodes TGA fixtures and hand-built files into ARGB words and compares them pixel by pixel. The
 * fixture table covers 32-, 24- and 16-bit depths, both row orders, run-length packets and an
 * image ID. The edge-case table builds tiny files with tga() to pin down runs, packet cut-off, row
 * order, the ID skip and the depth conversions. Two more tests read a stream with swapped byte
 * order and read from a non-zero stream offset.
 */
#include "uia/resources/PictureFixtures.h"
#include "uia/resources/ReaderTestSupport.h"

#include "gp/MemoryStream.h"
#include "uia/resources/Picture.h"

#include <gtest/gtest.h>

#include <functional>

namespace Qor::UIA {
namespace {

using namespace Fixtures;
using namespace Testing;

std::uint32_t expected16(int x, int y)
{
    const unsigned v = tga16Value(x, y);
    // Each 5-bit channel is shifted up 3, so 0x7FFF gives 0xFFF8F8F8, while a zero value is
    // expected as a fully transparent 0.
    return v == 0 ? 0u : 0xFF000000u | ((v >> 10) & 0x1F) << 19 | ((v >> 5) & 0x1F) << 11 | (v & 0x1F) << 3;
}

struct TgaCase {
    const char* file;
    std::function<std::uint32_t(int, int)> expected;
    bool alphaFlag;
};

const TgaCase kTgaCases[] = {
    {"rgba32.tga", tgaPixel, true},
    {"rgba32-top.tga", tgaPixel, true},
    {"rgba32-rle.tga", tgaPixel, true},
    {"rgba32-rle-top.tga", tgaPixel, true},
    {"rgba32-id-map.tga", tgaPixel, true},
    {"rgb24.tga", [](int x, int y) { return tgaPixel(x, y) | 0xFF000000u; }, false},
    {"rgb24-rle.tga", [](int x, int y) { return tgaPixel(x, y) | 0xFF000000u; }, false},
    {"rgb16.tga", expected16, true},
    {"rgb16-rle.tga", expected16, true},
};

TEST(TgaReader, DecodesEveryDepthBothOriginsAndRunLength)
{
    for (const TgaCase& c : kTgaCases) {
        SCOPED_TRACE(c.file);
        // Default decode: detection on and the flag starting false, so alphaFlag is what the
        // reader set.
        const Decoded d = decode(eFormat::eTga, fixture(c.file));
        ASSERT_TRUE(d.ok);
        ASSERT_EQ(d.width, kTgaWidth);
        ASSERT_EQ(d.height, kTgaHeight);
        for (int y = 0; y < kTgaHeight; ++y)
            for (int x = 0; x < kTgaWidth; ++x)
                ASSERT_EQ(d.at(x, y), c.expected(x, y)) << "at " << x << "," << y;
        EXPECT_EQ(d.alpha, c.alphaFlag);
        // With detection off and the flag preset true, the TGA reader leaves it set, unlike the
        // PNG reader.
        EXPECT_TRUE(decode(eFormat::eTga, fixture(c.file), false, true).alpha) << "left alone without detection";
    }
}

TEST(TgaReader, EdgeCasesOfTheFormat)
{
    // Type 10 is run-length and type 2 raw, and descriptor 0x20 puts the first row on top. 32-bit
    // pixels are stored B, G, R, A, so {0,0,255,255} is 0xFFFF0000. Packet 0x83 is a run of (0x83
    // & 0x7F) + 1 = 4. In the cut case a raw packet of one pixel is followed by a run of 128 that
    // only fills the two pixels left. 16-bit 0x7FFF is stored 0xFF, 0x7F, and 24-bit {1,2,3} reads
    // as 0xFF030201.
    struct {
        const char* what;
        Bytes file;
        std::vector<std::uint32_t> pixels;
    } cases[] = {
        {"run 0x83 repeats four times", tga(10, 32, 4, 1, 0x20, {0x83, 0, 0, 255, 255}),
         {0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u, 0xFFFF0000u}},
        {"a run past the end is cut", tga(10, 32, 3, 1, 0x20, {0x00, 255, 0, 0, 128, 0xFF, 0, 0, 255, 255}),
         {0x800000FFu, 0xFFFF0000u, 0xFFFF0000u}},
        {"a raw packet past the end is cut", tga(10, 32, 1, 1, 0x20, {0x02, 0, 0, 255, 255, 1, 2, 3, 4}),
         {0xFFFF0000u}},
        {"bottom-up rows are swapped", tga(2, 32, 1, 2, 0, {0, 0, 255, 255, 255, 0, 0, 128}),
         {0x800000FFu, 0xFFFF0000u}},
        {"top-down rows stay", tga(2, 32, 1, 2, 0x20, {0, 0, 255, 255, 255, 0, 0, 128}), {0xFFFF0000u, 0x800000FFu}},
        {"pixels start after the image id", tga(2, 32, 1, 1, 0x20, {'a', 'b', 'c', 'd', 'e', 0, 0, 255, 255}, 5),
         {0xFFFF0000u}},
        {"16-bit 0x7FFF and 0", tga(2, 16, 2, 1, 0x20, {0xFF, 0x7F, 0x00, 0x00}), {0xFFF8F8F8u, 0x00000000u}},
        {"24-bit is opaque", tga(2, 24, 1, 1, 0x20, {1, 2, 3}), {0xFF030201u}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded d = decode(eFormat::eTga, c.file);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.pixels, c.pixels);
    }
}

TEST(TgaReader, SwappedByteOrderReversesPixelWords)
{
    // With byte order 2 the header's 16-bit fields are read swapped too.
    Bytes file = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 32, 0x20, 1, 2, 3, 4};
    GP::MemoryStream stream;
    stream.init(GP::IStorage::eModeRead, file.data(), file.size());
    // Width and height bytes 0,1 read swapped give 1 × 1, and the pixel bytes 1,2,3,4 come back as
    // 0x01020304 instead of in B, G, R, A order.
    stream.setByteOrder(GP::Endian::eSwapped);
    Picture picture;
    ASSERT_TRUE(picture.readTGA(stream, PictureProperties::eVertical, true));
    ASSERT_EQ(picture.getWidth(), 1);
    EXPECT_EQ(picture.getPixelUC(0, 0), 0x01020304u);
}

TEST(TgaReader, ReadsFromAnOffsetInTheStream)
{
    Bytes file = {9, 9, 9};
    const Bytes body = fixture("rgba32.tga");
    file.insert(file.end(), body.begin(), body.end());
    // Offset 3 skips the three 9 bytes put before the fixture.
    const Decoded d = decode(eFormat::eTga, file, true, false, 3);
    ASSERT_TRUE(d.ok);
    EXPECT_EQ(d.at(2, 1), tgaPixel(2, 1));
}

} // namespace
} // namespace Qor::UIA
