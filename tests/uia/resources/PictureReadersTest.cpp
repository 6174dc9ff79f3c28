/*
 * Checks format detection and decoding of the fixture pictures, comparing decoded pixels with the
 * PictureFixtures.h functions that generated them. Input that holds no recognisable picture must
 * be refused, as must a stream that is unbound or never opened. A successful read replaces the
 * picture's size, origin, clip and storage. The translucency scan must find a single non-opaque
 * word wherever it lies.
 */
#include "uia/resources/PictureFixtures.h"
#include "uia/resources/ReaderTestSupport.h"

#include "gp/MemoryStream.h"
#include "uia/resources/Picture.h"
#include "uia/resources/PictureSink.h"

#include <gtest/gtest.h>

#include <vector>

namespace Qor::UIA {
namespace {

using namespace Fixtures;
using namespace Testing;

TEST(PictureReaders, DetectFindsEachFormatAfterAPrefix)
{
    const struct {
        const char* file;
        int width;
        std::uint32_t topLeft;
    } cases[] = {
        {"rgba8.png", kPngWidth, rgbaPixel(0, 0)},
        {"baseline.jpg", kJpegWidth, rampPixel(0, 0, kJpegWidth, kJpegHeight)},
        {"rgba32-rle.tga", kTgaWidth, tgaPixel(0, 0)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        // Five bytes precede each file; the test expects detection to succeed despite this prefix.
        Bytes bytes = {1, 2, 3, 4, 5};
        const Bytes body = fixture(c.file);
        bytes.insert(bytes.end(), body.begin(), body.end());
        const Decoded d = decode(eFormat::eDetect, bytes, true, false, 5);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, c.width);
        // A tolerance of 4 per channel allows for the lossy JPEG coding of the ramp.
        EXPECT_LE(channelDistance(d.at(0, 0), c.topLeft), 4);
    }
}

TEST(PictureReaders, DetectRefusesWhatNoReaderTakes)
{
    EXPECT_FALSE(decode(eFormat::eDetect, Bytes(64, 0xAB)).ok);
    EXPECT_FALSE(decode(eFormat::eDetect, Bytes{}).ok);

    Picture picture;
    GP::Stream unbound;
    // A default GP::Stream bound to nothing and a MemoryStream never given init must both fail
    // rather than read.
    EXPECT_FALSE(picture.readDetect(unbound, PictureProperties::eVertical, true));
    GP::MemoryStream closed;
    EXPECT_FALSE(picture.readDetect(closed, PictureProperties::eVertical, true));
}

TEST(PictureReaders, ReadingResetsSizeOriginAndClip)
{
    Bytes bytes = fixture("rgb8.png");
    GP::MemoryStream stream;
    stream.init(GP::IStorage::eModeRead, bytes.data(), bytes.size());
    Picture picture;
    // The 40 x 40 size, origin and clip set here must all be discarded by the read.
    ASSERT_TRUE(picture.setSize(40, 40));
    picture.setOrigin({3, 4});
    picture.setClipRect({0, 0, 5, 5});
    ASSERT_TRUE(picture.readDetect(stream, PictureProperties::eVertical, true));
    EXPECT_EQ(picture.getWidth(), kPngWidth);
    EXPECT_EQ(picture.getHeight(), kPngHeight);
    EXPECT_EQ(picture.getOrigin().x, 0);
    EXPECT_EQ(picture.getOrigin().y, 0);
    EXPECT_FALSE(picture.isClipActive());
    // 7 x 5 x 4 = 140 bytes: storage matches the decoded size exactly, with nothing kept from the
    // earlier 40 x 40 buffer.
    EXPECT_EQ(picture.getAllocatedBytes(), std::uint32_t(kPngWidth * kPngHeight * 4));
    // rgb8.png has no alpha, so decoded pixels are compared against opaquePixel, whose alpha is
    // 0xFF.
    EXPECT_EQ(picture.getPixelUC(6, 4), opaquePixel(6, 4));
}

TEST(PictureReaders, AlphaDetectionFindsOneTranslucentPixelAnywhere)
{
    // Sizes around the scan's blocks; the translucent pixel first, inside, last, or none.
    for (const std::size_t n : {std::size_t{1}, std::size_t{1023}, std::size_t{1024}, std::size_t{1025}, std::size_t{5000}}) {
        // at == n puts no translucent word in the buffer, so the expected result is false.
        for (const std::size_t at : {std::size_t{0}, n / 2, n - 1, n}) {
            SCOPED_TRACE(testing::Message() << n << " words, translucent at " << at);
            std::vector<std::uint32_t> words(n, 0xFF102030u);
            if (at < n)
                words[at] = 0xFE102030u;
            EXPECT_EQ(hasTranslucentPixel(words.data(), n), at < n);
        }
    }
    // An empty buffer, even with a null pointer, counts as having no translucent pixel.
    EXPECT_FALSE(hasTranslucentPixel(nullptr, 0));
}

} // namespace
} // namespace Qor::UIA
