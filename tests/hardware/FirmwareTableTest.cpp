/*
 * Pins down the firmware table: its three rows in product order with their image pointers and
 * sizes, the lookup from a product id to a row, and the markers that start the placeholder images.
 */
#include "hardware/FirmwareTable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Qor::FW::DeviceFW;

TEST(FirmwareTable, RowsInOrderWithTheModelsSizes)
{
    ASSERT_EQ(Qor::FW::vecFW.size(), 3u);
    const struct {
        std::uint16_t productId;
        const std::uint8_t* image;
        std::uint32_t size;
    } expected[] = {
        {0x1730, Qor::FW::Vessa25, 37716},
        {0x1740, Qor::FW::Vessa49, 37756},
        {0x1750, Qor::FW::Vessa61, 37768},
    };
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(Qor::FW::vecFW[i].productId, expected[i].productId) << i;
        EXPECT_EQ(Qor::FW::vecFW[i].image, expected[i].image) << i;
        EXPECT_EQ(Qor::FW::vecFW[i].size, expected[i].size) << i;
    }
}

// The lookup ignores the low four bits, so 0x173F becomes 0x1730 and finds Vessa25, while 0x1760
// and 0x1800 have no row and give nullptr.
TEST(FirmwareTable, LookupClearsTheLowFourBits)
{
    const struct {
        std::uint16_t productId;
        const std::uint8_t* image;  // nullptr: not of the series
    } cases[] = {
        {0x1730, Qor::FW::Vessa25}, {0x1732, Qor::FW::Vessa25}, {0x173F, Qor::FW::Vessa25},
        {0x1742, Qor::FW::Vessa49}, {0x1750, Qor::FW::Vessa61}, {0x1760, nullptr},
        {0x1800, nullptr},          {0x0000, nullptr},
    };
    for (const auto& c : cases) {
        const DeviceFW* row = Qor::FW::findDeviceFW(c.productId);
        EXPECT_EQ(row ? row->image : nullptr, c.image) << std::hex << c.productId;
    }
}

TEST(FirmwareTable, PlaceholderImagesAreMarkedAndDiffer)
{
    if (!Qor::FW::s_bPlaceholderImages)
        GTEST_SKIP() << "built with the maker's images";
    for (const auto& row : Qor::FW::vecFW) {
        char marker[32];
        std::snprintf(marker, sizeof marker, "PLACEHOLDER-FW-%04X", row.productId);
        // The compared length is strlen + 1, so the terminating zero after the marker must be in
        // the image too.
        EXPECT_EQ(std::memcmp(row.image, marker, std::strlen(marker) + 1), 0) << marker;
    }
    // Each image is well over 1088 bytes, so these 1024 bytes from offset 64 lie inside both
    // images, and they must not be equal.
    EXPECT_NE(std::memcmp(Qor::FW::Vessa25 + 64, Qor::FW::Vessa49 + 64, 1024), 0);
}

} // namespace
