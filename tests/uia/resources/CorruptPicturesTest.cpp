/*
 * Feeds each decoder damaged copies of good fixture files and expects every decode to fail. Each
 * case names a format, a fixture and a Mutation that rewrites the bytes in place. Helpers write
 * big-endian fields, recompute PNG header checksums and patch JPEG frame sizes, so that the damage
 * reaches the decoder past the format's own checks. A first test shows that the helpers leave a
 * file decodable when they change nothing.
 */
#include "uia/resources/ReaderTestSupport.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>

namespace Qor::UIA {
namespace {

using namespace Testing;

using Mutation = std::function<void(Bytes&)>;

Mutation truncateTo(std::size_t size)
{
    // min keeps a file shorter than size unchanged.
    return [size](Bytes& b) { b.resize(std::min(size, b.size())); };
}

Mutation cutLast(std::size_t n)
{
    return [n](Bytes& b) { b.resize(b.size() - n); };
}

void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    // Big-endian: i = 0 takes bits 24 to 31, so 0x01020304 is written as 01 02 03 04.
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (24 - 8 * i));
}

void put16be(Bytes& b, std::size_t at, unsigned v)
{
    // Writes the high byte first, as JPEG fields are stored.
    b[at] = std::uint8_t(v >> 8);
    b[at + 1] = std::uint8_t(v);
}

// PNG: the IHDR chunk's data starts at byte 16; its CRC is recomputed so libpng reads the change.
Mutation ihdr(std::function<void(Bytes&)> change)
{
    return [change](Bytes& b) {
        change(b);
        // The CRC covers the chunk type and the 13 data bytes, 17 bytes from 12 to 28, and is
        // stored right after them at 29.
        put32(b, 29, static_cast<std::uint32_t>(crc32(0, b.data() + 12, 17)));
    };
}

// JPEG: where the frame header's height field lies.
std::size_t frameHeader(const Bytes& b)
{
    // Finds the first baseline (C0) or progressive (C2) start-of-frame marker. The height sits
    // after the marker, its two-byte length and one precision byte, at marker + 5, with the width
    // at marker + 7.
    for (std::size_t i = 0; i + 1 < b.size(); ++i)
        if (b[i] == 0xFF && (b[i + 1] == 0xC0 || b[i + 1] == 0xC2))
            return i + 5;
    return 0;
}

Mutation jpegSize(unsigned width, unsigned height)
{
    return [width, height](Bytes& b) {
        const std::size_t at = frameHeader(b);
        put16be(b, at, height);
        put16be(b, at + 2, width);
    };
}

Mutation replaceWith(Bytes bytes)
{
    // The captured bytes replace the fixture entirely, so the fixture only names the case.
    return [bytes](Bytes& b) { b = bytes; };
}

struct CorruptCase {
    const char* what;
    eFormat format;
    const char* fixture;
    Mutation mutate;
};

// The PNG header ends at byte 33, and bytes 24 and 25 are its bit depth and colour type.
const CorruptCase kCorruptCases[] = {
    {"png: empty", eFormat::ePng, "rgba8.png", truncateTo(0)},
    {"png: signature only", eFormat::ePng, "rgba8.png", truncateTo(8)},
    {"png: header only", eFormat::ePng, "rgba8.png", truncateTo(33)},
    {"png: cut in the image data", eFormat::ePng, "rgba8.png", cutLast(40)},
    {"png: no end chunk", eFormat::ePng, "rgba8.png", cutLast(12)},
    {"png: bad header checksum", eFormat::ePng, "rgba8.png", [](Bytes& b) { b[20] ^= 1; }},
    {"png: width 0", eFormat::ePng, "rgba8.png", ihdr([](Bytes& b) { put32(b, 16, 0); })},
    {"png: a million square", eFormat::ePng, "rgba8.png",
     ihdr([](Bytes& b) { put32(b, 16, 1000000); put32(b, 20, 1000000); })},
    {"png: wider than the cap", eFormat::ePng, "rgba8.png", ihdr([](Bytes& b) { put32(b, 16, 20000); })},
    {"png: more bytes than the cap", eFormat::ePng, "rgba8.png",
     ihdr([](Bytes& b) { put32(b, 16, 16384); put32(b, 20, 16384); })},
    {"png: unknown colour type", eFormat::ePng, "rgba8.png", ihdr([](Bytes& b) { b[25] = 5; })},
    {"png: 16-bit palette", eFormat::ePng, "palette.png", ihdr([](Bytes& b) { b[24] = 16; })},
    {"png: damaged image data", eFormat::ePng, "rgba8.png",
     [](Bytes& b) {
         // The image data chunk follows the 33-byte header; damage its zlib stream, keep its CRC right.
         const std::uint32_t length = std::uint32_t(b[33]) << 24 | b[34] << 16 | b[35] << 8 | b[36];
         // The data starts at 41: the 33 header bytes, then a 4-byte length and a 4-byte type.
         // Every third byte of it is flipped.
         for (std::size_t i = 41; i < 41 + length; i += 3)
             b[i] ^= 0x5A;
         // The CRC covers type and data, starting at 37.
         put32(b, 41 + length, static_cast<std::uint32_t>(crc32(0, b.data() + 37, 4 + length)));
     }},

    {"jpeg: empty", eFormat::eJpeg, "baseline.jpg", truncateTo(0)},
    {"jpeg: start marker only", eFormat::eJpeg, "baseline.jpg", truncateTo(2)},
    {"jpeg: cut in the tables", eFormat::eJpeg, "baseline.jpg", truncateTo(100)},
    {"jpeg: not a jpeg", eFormat::eJpeg, "rgba8.png", [](Bytes&) {}},
    {"jpeg: beyond the cap", eFormat::eJpeg, "baseline.jpg", jpegSize(60000, 60000)},
    {"jpeg: progressive beyond the cap", eFormat::eJpeg, "progressive.jpg", jpegSize(16384, 16384)},
    {"jpeg: width 0", eFormat::eJpeg, "baseline.jpg", jpegSize(0, 16)},
    {"jpeg: gray profile on rgb", eFormat::eJpeg, "rgb-gray-profile.jpg", [](Bytes&) {}},

    {"tga: empty", eFormat::eTga, "rgba32.tga", truncateTo(0)},
    {"tga: short header", eFormat::eTga, "rgba32.tga", truncateTo(17)},
    {"tga: header only", eFormat::eTga, "rgba32.tga", truncateTo(18)},
    {"tga: one byte short", eFormat::eTga, "rgba32.tga", cutLast(1)},
    {"tga: run-length data ends early", eFormat::eTga, "rgba32-rle.tga", cutLast(3)},
    {"tga: 24-bit one byte short", eFormat::eTga, "rgb24.tga", cutLast(1)},
    {"tga: 16-bit run-length data ends early", eFormat::eTga, "rgb16-rle.tga", cutLast(1)},
    {"tga: colour-mapped type", eFormat::eTga, "rgba32.tga", [](Bytes& b) { b[2] = 1; }},
    {"tga: gray type", eFormat::eTga, "rgba32.tga", [](Bytes& b) { b[2] = 3; }},
    {"tga: 8 bits per pixel", eFormat::eTga, "rgba32.tga", [](Bytes& b) { b[16] = 8; }},
    {"tga: zero width", eFormat::eTga, "rgba32.tga", [](Bytes& b) { b[12] = b[13] = 0; }},
    {"tga: image id past the end", eFormat::eTga, "rgba32.tga", [](Bytes& b) { b[0] = 255; b.resize(100); }},
    {"tga: huge header, tiny file", eFormat::eTga, "rgba32.tga",
     replaceWith(tga(2, 32, 32768, 32768, 0x20, Bytes(64, 0)))},
    {"tga: huge run-length header", eFormat::eTga, "rgba32.tga",
     replaceWith(tga(10, 32, 65535, 65535, 0x20, Bytes(64, 0xFF)))},
    {"tga: beyond the cap with all its bytes", eFormat::eTga, "rgba32.tga",
     replaceWith(tga(10, 32, 20000, 1, 0x20, Bytes(20000 * 5, 0)))},
};

// The mutations themselves keep a file readable when they change nothing: the failures above
// come from the damage, not from a checksum the test got wrong.
TEST(CorruptPictures, NeutralMutationsKeepFilesReadable)
{
    Bytes png = fixture("rgba8.png");
    // A change that does nothing, yet the checksum is still rewritten.
    ihdr([](Bytes&) {})(png);
    EXPECT_TRUE(decode(eFormat::ePng, png).ok);
    Bytes jpeg = fixture("progressive.jpg");
    jpegSize(16, 16)(jpeg);
    EXPECT_TRUE(decode(eFormat::eJpeg, jpeg).ok);
    // Enough run-length bytes for 2000 pixels: 2000 / 128 = 15 packets, plus one more, each of
    // five 0xFF bytes.
    EXPECT_TRUE(decode(eFormat::eTga, tga(10, 32, 2000, 1, 0x20, Bytes(2000 / 128 * 5 + 5, 0xFF))).ok);
}

TEST(CorruptPictures, EveryOneFailsCleanly)
{
    for (const CorruptCase& c : kCorruptCases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh copy of its fixture, so no mutation leaks into the next case.
        Bytes bytes = fixture(c.fixture);
        c.mutate(bytes);
        EXPECT_FALSE(decode(c.format, bytes).ok);
    }
}

} // namespace
} // namespace Qor::UIA
