#pragma once

// PNG files written by tests: the pictures the fixture writer commits, and the images a test
// leaves for a person to look at, which go to a folder under the build, never the working folder.

#include <png.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

namespace testing_support {

using PngBytes = std::vector<std::uint8_t>;

/// What goes into the PNG header and its palette chunks; rows hold the bytes as libpng takes them.
struct PngImage {
    int width = 0;
    int height = 0;
    int colourType = PNG_COLOR_TYPE_RGB_ALPHA;
    int bitDepth = 8;
    bool interlaced = false;
    std::vector<PngBytes> rows;
    std::vector<png_color> palette;
    PngBytes paletteAlpha;
    bool hasKey = false;
    png_color_16 key{};
};

namespace detail {

inline void appendPngBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<PngBytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

} // namespace detail

/// The image as PNG file bytes; empty when libpng refuses it.
inline PngBytes encodePng(PngImage& image)
{
    PngBytes out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &out, detail::appendPngBytes, nullptr);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), image.bitDepth, image.colourType,
                 image.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!image.palette.empty())
        png_set_PLTE(png, info, image.palette.data(), static_cast<int>(image.palette.size()));
    if (!image.paletteAlpha.empty())
        png_set_tRNS(png, info, image.paletteAlpha.data(), static_cast<int>(image.paletteAlpha.size()), nullptr);
    if (image.hasKey)
        png_set_tRNS(png, info, nullptr, 0, &image.key);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (PngBytes& row : image.rows)
        rows.push_back(row.data());
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

inline bool writeFile(const std::filesystem::path& path, const PngBytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

/// Where a test image named `name` goes: a relative name under the build's test-image folder
/// (made when first needed), an absolute one as it is.
inline std::filesystem::path testImagePath(const std::string& name)
{
    const std::filesystem::path path(name);
    if (path.is_absolute())
        return path;
#ifdef QOR_TEST_IMAGES_DIR
    const std::filesystem::path folder(QOR_TEST_IMAGES_DIR);
#else
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
#endif
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder / path;
}

/// Writes a width x height picture of 0xAARRGGBB words, `pixel(x, y)`, as an 8-bit RGBA PNG
/// to testImagePath(name), for a person to look at.
template <class Pixel>
bool writeArgbPng(const std::string& name, int width, int height, Pixel pixel)
{
    if (width <= 0 || height <= 0)
        return false;
    PngImage image;
    image.width = width;
    image.height = height;
    image.rows.resize(std::size_t(height));
    for (int y = 0; y < height; ++y) {
        PngBytes& row = image.rows[std::size_t(y)];
        row.resize(std::size_t(width) * 4);
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = pixel(x, y);
            png_byte* p = &row[std::size_t(x) * 4];
            p[0] = png_byte(c >> 16);
            p[1] = png_byte(c >> 8);
            p[2] = png_byte(c);
            p[3] = png_byte(c >> 24);
        }
    }
    const PngBytes bytes = encodePng(image);
    return !bytes.empty() && writeFile(testImagePath(name), bytes);
}

} // namespace testing_support
