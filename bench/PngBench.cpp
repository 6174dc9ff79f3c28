// Decoding a PNG into a picture, beside libpng reading the same bytes row by row into the same
// word order with the same transforms.

#include "PeerRatios.h"

#include "gp/MemoryStream.h"
#include "uia/resources/Picture.h"

#include <benchmark/benchmark.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr int kW = 1254, kH = 670; // the updater's window picture at backing scale 2

// libpng's write callback: each chunk of encoded bytes it hands over is appended to the Bytes
// whose address panel() registered with png_set_write_fn, so the whole file ends up in memory.
void appendBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

/// A panel as the skin draws them: gradients with fine detail, opaque inside, a soft translucent
/// border; libpng's default compression.
Bytes panel()
{
    std::vector<std::uint8_t> rgba(std::size_t(kW) * kH * 4);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            // Four bytes a pixel in R, G, B, A order, rows of kW pixels without gaps, which is the
            // layout png_write_row expects for 8-bit RGBA.
            std::uint8_t* p = &rgba[(std::size_t(y) * kW + x) * 4];
            // detail swings between -24 and +24; it is added to red and subtracted from green
            // before both are clamped to 0..255.
            const double detail = 24 * std::sin(x * 0.37) * std::cos(y * 0.23);
            // Distance to the nearest side. With the alpha below, a pixel 3 from the edge gets
            // alpha 48, and every pixel 16 or more inside is opaque.
            const int edge = std::min({x, y, kW - 1 - x, kH - 1 - y});
            p[0] = std::uint8_t(std::clamp(255.0 * x / kW + detail, 0.0, 255.0));
            p[1] = std::uint8_t(std::clamp(255.0 * y / kH - detail, 0.0, 255.0));
            p[2] = std::uint8_t((x * 7 + y * 13) & 0xFF);
            p[3] = std::uint8_t(edge >= 16 ? 255 : 16 * edge);
        }
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports an error by jumping back here. The empty file returned then makes decodePeer
    // fail on its first short read, so sameResult is false and BM_PngDecode skips with an error.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    png_set_write_fn(png, &file, appendBytes, nullptr);
    png_set_IHDR(png, info, kW, kH, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < kH; ++y)
        png_write_row(png, &rgba[std::size_t(y) * kW * 4]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return file;
}

const Bytes& file()
{
    // Encoded once, on the first call, and shared by both decoders, so both read the very same
    // bytes.
    static const Bytes s_file = panel();
    return s_file;
}

bool decodeOurs(Qor::UIA::Picture& picture)
{
    Qor::GP::MemoryStream stream;
    // init takes a non-const pointer, hence the const_cast over the shared bytes.
    stream.init(Qor::GP::IStorage::eModeRead, const_cast<std::uint8_t*>(file().data()), file().size());
    return picture.readPNG(stream, static_cast<Qor::UIA::PictureProperties::eOrientation>(0), true);
}

struct tCursor {
    const std::uint8_t* p;
    const std::uint8_t* end;
};

void readBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* in = static_cast<tCursor*>(png_get_io_ptr(png));
    // Without this check memcpy would read past the end of the file. png_error jumps to
    // decodePeer's setjmp, which then returns false.
    if (png_size_t(in->end - in->p) < length)
        png_error(png, "short read");
    std::memcpy(data, in->p, length);
    in->p += length;
}

/// libpng alone: blue, green, red, alpha bytes, that is 0xAARRGGBB words, a row at a time.
bool decodePeer(std::vector<std::uint32_t>& words)
{
    tCursor in{file().data(), file().data() + file().size()};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &in, readBytes);
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Must be set before png_read_update_info to take effect. With it, each pixel arrives as B, G,
    // R, A bytes, which read as one 0xAARRGGBB word on a little-endian machine.
    png_set_bgr(png);
    png_read_update_info(png, info);
    // No expansion or stripping is asked for, so a row is width * 4 bytes only because panel()
    // writes 8-bit RGBA. Resizing to the same size keeps the storage, so repeated decodes do not
    // reallocate.
    words.resize(std::size_t(width) * height);
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, reinterpret_cast<png_bytep>(words.data() + std::size_t(y) * width), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool sameResult()
{
    Qor::UIA::Picture picture;
    std::vector<std::uint32_t> words;
    // The dimensions are checked before memcmp, which then compares 1254 * 670 * 4 = 3,360,720
    // bytes. A single differing byte fails the check.
    return decodeOurs(picture) && decodePeer(words) && picture.getWidth() == kW && picture.getHeight() == kH &&
           std::memcmp(picture.getData(), words.data(), words.size() * 4) == 0;
}

void BM_PngDecode(benchmark::State& state)
{
    // Checked once per process, outside timing. A disagreement skips this benchmark before its
    // loop is entered.
    static const bool s_same = sameResult();
    if (!s_same)
        state.SkipWithError("the decoders disagree");
    // The same Picture is decoded into on every iteration, just as the peer reuses its vector.
    Qor::UIA::Picture picture;
    for (auto _ : state) {
        if (!decodeOurs(picture))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(picture.getData());
    }
    // Counts decoded output at 4 bytes a pixel, not the compressed input.
    state.SetBytesProcessed(state.iterations() * std::int64_t(kW) * kH * 4);
}
BENCHMARK(BM_PngDecode)->Unit(benchmark::kMicrosecond);

void BM_PngDecodeLibpng(benchmark::State& state)
{
    std::vector<std::uint32_t> words;
    for (auto _ : state) {
        if (!decodePeer(words))
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(words.data());
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kW) * kH * 4);
}
BENCHMARK(BM_PngDecodeLibpng)->Unit(benchmark::kMicrosecond);

QOR_PEER_PAIR("BM_PngDecode", "BM_PngDecodeLibpng", 1.05, "1254 x 670 RGBA, soft translucent border, into 0xAARRGGBB");

} // namespace
