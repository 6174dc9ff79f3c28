#include "uia/resources/PictureFixtures.h"
#include "uia/resources/ReaderTestSupport.h"

#include "support/PngWriter.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace Qor::UIA {
namespace {

using namespace Fixtures;
using namespace Testing;

// The writer every test image goes through: the picture reader gives back each word, alpha
// included, and the file lands in the build's test-image folder, not the working folder.
TEST(PngWriter, ArgbWordsReadBackUnchangedFromTheTestImageFolder)
{
    const std::string name = "png-writer-round-trip.png";
    ASSERT_TRUE(testing_support::writeArgbPng(name, kPngWidth, kPngHeight, rgbaPixel));

    const std::filesystem::path path = testing_support::testImagePath(name);
    EXPECT_EQ(path, std::filesystem::path(QOR_TEST_IMAGES_DIR) / name);
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::current_path() / name));
    const Decoded back = decodeFile(eFormat::ePng, path.string());
    ASSERT_TRUE(back.ok);
    ASSERT_EQ(back.width, kPngWidth);
    ASSERT_EQ(back.height, kPngHeight);
    for (int y = 0; y < kPngHeight; ++y)
        for (int x = 0; x < kPngWidth; ++x)
            ASSERT_EQ(back.at(x, y), rgbaPixel(x, y)) << x << "," << y;

    EXPECT_FALSE(testing_support::writeArgbPng(name, 0, kPngHeight, rgbaPixel));
}

} // namespace
} // namespace Qor::UIA
