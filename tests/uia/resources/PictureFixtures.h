#pragma once

// The pixels that the committed picture fixtures encode, shared by the program that wrote them
// (fixtures/MakePictureFixtures.cpp) and the tests that decode them. Colour words 0xAARRGGBB.

#include <cstdint>

namespace Qor::UIA::Fixtures {

constexpr std::uint32_t argb(unsigned a, unsigned r, unsigned g, unsigned b)
{
    return (a & 0xFFu) << 24 | (r & 0xFFu) << 16 | (g & 0xFFu) << 8 | (b & 0xFFu);
}

/// Varied colours and alpha, with fully transparent and fully opaque pixels among them.
constexpr std::uint32_t rgbaPixel(int x, int y)
{
    const unsigned a = (x + y) % 4 == 0 ? 255 : (x + 2 * y) % 5 == 0 ? 0 : (x * 31 + y * 17) & 0xFF;
    return argb(a, x * 37 + y * 11, x * 5 + y * 53, (x * 97) ^ (y * 29));
}

constexpr std::uint32_t opaquePixel(int x, int y)
{
    return rgbaPixel(x, y) | 0xFF000000u;
}

constexpr unsigned grayLevel(int x, int y)
{
    return (x * 23 + y * 41) & 0xFF;
}

/// The colour key of the colour-keyed PNGs, and where it is used.
constexpr std::uint32_t kRgbKey = argb(255, 0x10, 0x20, 0x30);
constexpr unsigned kGrayKey = 0x40;
constexpr bool isKeyed(int x, int y)
{
    return x == y || x == 0;
}

/// Palette fixture: four entries, the second fully transparent and the third half.
constexpr std::uint32_t kPalette[4] = {argb(255, 255, 0, 0), argb(0, 0, 255, 0), argb(128, 0, 0, 255),
                                       argb(255, 255, 255, 255)};
constexpr int paletteIndex(int x, int y)
{
    return (x + 2 * y) % 4;
}

/// JPEG fixtures: smooth ramps, which survive compression with small errors.
constexpr std::uint32_t rampPixel(int x, int y, int w, int h)
{
    return argb(255, x * 255 / (w - 1), y * 255 / (h - 1), 255 - (x + y) * 255 / (w + h - 2));
}

/// TGA fixtures: runs of equal pixels for the run-length files.
constexpr std::uint32_t tgaPixel(int x, int y)
{
    constexpr std::uint32_t colours[5] = {argb(255, 200, 10, 10), argb(0, 0, 0, 0), argb(128, 10, 200, 10),
                                          argb(255, 10, 10, 200), argb(64, 90, 90, 90)};
    return colours[(x / 3 + y) % 5];
}

/// 16-bit TGA fixtures: 5-5-5 values, among them 0 (transparent) and 0x7FFF.
constexpr std::uint16_t tga16Value(int x, int y)
{
    constexpr std::uint16_t values[5] = {0x7FFF, 0x0000, 0x7C00, 0x03E0, 0x801F};
    return values[(x / 3 + y) % 5];
}

constexpr int kPngWidth = 7;
constexpr int kPngHeight = 5;
constexpr int kInterlacedWidth = 9;
constexpr int kInterlacedHeight = 7;
constexpr int kJpegWidth = 16;
constexpr int kJpegHeight = 16;
constexpr int kTgaWidth = 7;
constexpr int kTgaHeight = 4;

} // namespace Qor::UIA::Fixtures
