#pragma once

#include "gp/Rect.h"
#include "uia/resources/Picture.h"

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Qor::PXL::Testing {

/// Writes the picture as an 8-bit RGBA PNG in the test's working folder, to be looked at;
/// `zoom` repeats every pixel so that small pictures can be seen.
inline bool writePng(const UIA::Picture& picture, const std::string& name, int zoom = 4)
{
    const int w = picture.getWidth() * zoom;
    const int h = picture.getHeight() * zoom;
    if (w <= 0 || h <= 0)
        return false;
    std::FILE* file = std::fopen(name.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(std::size_t(w) * 4);
    const std::uint32_t* data = picture.getData();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const std::uint32_t c =
                data[std::size_t(y / zoom) * std::size_t(picture.getWidth()) + std::size_t(x / zoom)];
            png_byte* p = &row[std::size_t(x) * 4];
            p[0] = png_byte(c >> 16);
            p[1] = png_byte(c >> 8);
            p[2] = png_byte(c);
            p[3] = png_byte(c >> 24);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

/// The word at absolute (x, y), whatever the picture's origin.
inline std::uint32_t pixelAt(const UIA::Picture& picture, int x, int y)
{
    return picture.getData()[std::size_t(y) * std::size_t(picture.getWidth()) + std::size_t(x)];
}

/// The smallest rectangle (absolute) holding every pixel that differs from `background`.
inline GP::Rect inkBounds(const UIA::Picture& picture, std::uint32_t background, const GP::Rect& within)
{
    GP::Rect ink;
    for (int y = within.top; y < within.bottom; ++y)
        for (int x = within.left; x < within.right; ++x)
            if (pixelAt(picture, x, y) != background)
                ink = ink.united({x, y, x + 1, y + 1});
    return ink;
}

/// Pixels outside `keep` (absolute) that differ between the two copies.
inline int changedOutside(const UIA::Picture& picture, const std::vector<std::uint32_t>& before, const GP::Rect& keep)
{
    int changed = 0;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            if (!keep.contains(GP::Point{x, y}) &&
                pixelAt(picture, x, y) != before[std::size_t(y) * std::size_t(picture.getWidth()) + std::size_t(x)])
                ++changed;
    return changed;
}

/// A 12 x 12 resizable picture, margins 4: red corners, white edges, blue centre.
inline std::shared_ptr<const UIA::Picture> ninePatch()
{
    auto p = std::make_shared<UIA::Picture>();
    p->setSize(12, 12);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x) {
            const bool midX = x >= 4 && x < 8, midY = y >= 4 && y < 8;
            p->setPixelUC(x, y, midX && midY ? 0xFF0000FFu : (midX || midY) ? 0xFFFFFFFFu : 0xFFFF0000u);
        }
    p->setHorzResizable(true);
    p->setVertResizable(true);
    p->setFixedLeft(4);
    p->setFixedRight(4);
    p->setFixedTop(4);
    p->setFixedBottom(4);
    return p;
}

/// A side x side mask, opaque in its left half.
inline std::shared_ptr<const UIA::Picture> halfMask(int side)
{
    auto p = std::make_shared<UIA::Picture>();
    p->setSize(side, side);
    p->setAlphaChannel(true);
    p->clear(0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side / 2; ++x)
            p->setPixelUC(x, y, 0xFF000000u);
    return p;
}

inline std::vector<std::uint32_t> pixelsOf(const UIA::Picture& picture)
{
    return {picture.getData(), picture.getData() + std::size_t(picture.getWidth()) * std::size_t(picture.getHeight())};
}

} // namespace Qor::PXL::Testing
