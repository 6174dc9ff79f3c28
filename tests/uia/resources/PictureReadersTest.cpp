#include "uia/resources/PictureFixtures.h"
#include "uia/resources/ReaderTestSupport.h"

#include "gp/MemoryStream.h"
#include "uia/resources/Picture.h"

#include <gtest/gtest.h>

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
        Bytes bytes = {1, 2, 3, 4, 5};
        const Bytes body = fixture(c.file);
        bytes.insert(bytes.end(), body.begin(), body.end());
        const Decoded d = decode(eFormat::eDetect, bytes, true, false, 5);
        ASSERT_TRUE(d.ok);
        EXPECT_EQ(d.width, c.width);
        EXPECT_LE(channelDistance(d.at(0, 0), c.topLeft), 4);
    }
}

TEST(PictureReaders, DetectRefusesWhatNoReaderTakes)
{
    EXPECT_FALSE(decode(eFormat::eDetect, Bytes(64, 0xAB)).ok);
    EXPECT_FALSE(decode(eFormat::eDetect, Bytes{}).ok);

    Picture picture;
    GP::Stream unbound;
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
    ASSERT_TRUE(picture.setSize(40, 40));
    picture.setOrigin({3, 4});
    picture.setClipRect({0, 0, 5, 5});
    ASSERT_TRUE(picture.readDetect(stream, PictureProperties::eVertical, true));
    EXPECT_EQ(picture.getWidth(), kPngWidth);
    EXPECT_EQ(picture.getHeight(), kPngHeight);
    EXPECT_EQ(picture.getOrigin().x, 0);
    EXPECT_EQ(picture.getOrigin().y, 0);
    EXPECT_FALSE(picture.isClipActive());
    EXPECT_EQ(picture.getAllocatedBytes(), std::uint32_t(kPngWidth * kPngHeight * 4));
    EXPECT_EQ(picture.getPixelUC(6, 4), opaquePixel(6, 4));
}

} // namespace
} // namespace Qor::UIA
