/*
 * Reads a TGA header field by field and skips the image ID and colour map. It checks the size with
 * the sink and reads all the pixel data into one buffer before the picture is made. PixelDecoder
 * turns one file pixel into a colour word. decodeRaw or decodeRunLength fill the picture from the
 * buffer, and flipRows turns bottom-to-top files into top-to-bottom order. With detectAlpha, the
 * alpha flag is cleared before decoding and set from a scan at the end.
 */
#include "uia/resources/TgaReader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <vector>

namespace Qor::UIA {

namespace {

// The 32-bit identity copy and the 24-bit packing both rely on this: file bytes B, G, R, A read as
// one little-endian word give 0xAARRGGBB.
static_assert(std::endian::native == std::endian::little, "32-bit file pixels are colour words in memory order");

constexpr std::uint8_t kTypeTrueColour = 2;
constexpr std::uint8_t kTypeRunLength = 10;
constexpr std::uint8_t kTopToBottom = 0x20;

// Only the fields the reader needs; readHeader reads the others and drops them.
struct TgaHeader {
    std::uint8_t idLength = 0;
    std::uint8_t imageType = 0;
    std::uint16_t colourMapLength = 0;
    std::uint8_t colourMapEntryBits = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint8_t pixelDepth = 0;
    std::uint8_t descriptor = 0;
};

// Reads the 18 header bytes in file order, with 16-bit fields in the stream's byte order. A short
// file shows only in the storage state, which the caller checks.
TgaHeader readHeader(GP::Stream& s)
{
    TgaHeader h;
    h.idLength = s.readU8();
    s.readU8(); // colour map type
    h.imageType = s.readU8();
    s.readU16(); // first colour map entry
    h.colourMapLength = s.readU16();
    h.colourMapEntryBits = s.readU8();
    s.readU16(); // x origin
    s.readU16(); // y origin
    h.width = s.readU16();
    h.height = s.readU16();
    h.pixelDepth = s.readU8();
    h.descriptor = s.readU8();
    return h;
}

bool failed(const GP::IStorage& storage)
{
    return storage.getState() == GP::IStorage::eStateError || !storage.isOpen();
}

/// Bytes left from the position to the end; the position is kept.
std::int64_t remainingBytes(GP::IStorage& storage)
{
    // For example, at position 18 in a 1018-byte file this gives 1000. It gives -1 when the
    // position is unknown, the end lies before it, or the storage failed while seeking.
    const std::int64_t position = storage.getPos64();
    storage.seek64(0, GP::IStorage::eSeekFromEnd);
    const std::int64_t end = storage.getPos64();
    storage.seek64(position, GP::IStorage::eSeekFromStart);
    return position < 0 || end < position || failed(storage) ? -1 : end - position;
}

/// One file pixel to a colour word, by depth; the stream's byte order applies to 32- and
/// 16-bit values.
class PixelDecoder {
public:
    // bytesPerPixel is 4, 3 or 2 (pixel depth / 8); swapped means the stream's byte order is not
    // native.
    PixelDecoder(unsigned bytesPerPixel, bool swapped) : m_bytes(bytesPerPixel), m_swapped(swapped) {}

    [[nodiscard]] unsigned bytes() const { return m_bytes; }
    /// File bytes that already are colour words in memory order.
    [[nodiscard]] bool isIdentity() const { return m_bytes == 4 && !m_swapped; }

    [[nodiscard]] std::uint32_t operator()(const std::uint8_t* p) const
    {
        switch (m_bytes) {
        case 4: {
            std::uint32_t word;
            std::memcpy(&word, p, 4);
            return m_swapped ? __builtin_bswap32(word) : word;
        }
        case 3:
            // Three bytes B, G, R become an opaque word.
            return 0xFF000000u | std::uint32_t{p[2]} << 16 | std::uint32_t{p[1]} << 8 | p[0];
        default: {
            // 16-bit pixels are 5-5-5; the top bit is ignored.
            const unsigned v = m_swapped ? (p[0] << 8 | p[1]) : (p[1] << 8 | p[0]);
            // A zero pixel becomes fully transparent; every other 16-bit pixel is opaque.
            if (v == 0)
                return 0;
            // Each 5-bit channel moves to the top of its byte: 0x7FFF gives 0xFFF8F8F8.
            return 0xFF000000u | ((v >> 10) & 0x1Fu) << 19 | ((v >> 5) & 0x1Fu) << 11 | (v & 0x1Fu) << 3;
        }
        }
    }

private:
    unsigned m_bytes;
    bool m_swapped;
};

bool decodeRaw(const std::uint8_t* in, std::size_t available, std::uint32_t* out, std::size_t count,
               const PixelDecoder& decode)
{
    // Checked before anything is written. With at most 65535 x 65535 pixels of 4 bytes, count *
    // bytes fits in a 64-bit size_t.
    if (available < count * decode.bytes())
        return false;
    if (decode.isIdentity()) {
        std::memcpy(out, in, count * 4);
        return true;
    }
    for (std::size_t i = 0; i < count; ++i, in += decode.bytes())
        out[i] = decode(in);
    return true;
}

// Packets: a header byte; with bit 0x80 one pixel repeated (h & 0x7F) + 1 times, else h + 1
// pixels verbatim. A packet that passes the last pixel is cut there.
bool decodeRunLength(const std::uint8_t* in, std::size_t available, std::uint32_t* out, std::size_t count,
                     const PixelDecoder& decode)
{
    const std::uint8_t* const end = in + available;
    const std::size_t bytes = decode.bytes();
    std::size_t done = 0;
    while (done < count) {
        // The data ran out before every pixel was written.
        if (in == end)
            return false;
        const std::uint8_t h = *in++;
        // 0x85 repeats one pixel 6 times; 0x03 copies the next 4 pixels. With 2 pixels left,
        // either packet is cut to 2.
        const std::size_t n = std::min<std::size_t>((h & 0x7Fu) + 1, count - done);
        if (h & 0x80) {
            if (static_cast<std::size_t>(end - in) < bytes)
                return false;
            std::fill_n(out + done, n, decode(in));
            in += bytes;
        } else {
            if (static_cast<std::size_t>(end - in) < n * bytes)
                return false;
            for (std::size_t i = 0; i < n; ++i, in += bytes)
                out[done + i] = decode(in);
        }
        done += n;
    }
    return true;
}

void flipRows(std::uint32_t* pixels, std::size_t width, std::size_t height)
{
    // Swaps row i with row height - 1 - i; with a height of 5, rows 0 and 4 and rows 1 and 3 swap,
    // and row 2 stays.
    for (std::size_t i = 0; i < height / 2; ++i)
        std::swap_ranges(pixels + i * width, pixels + (i + 1) * width, pixels + (height - 1 - i) * width);
}

} // namespace

bool TgaReader::read(GP::Stream& stream, PictureSink& sink, bool detectAlpha)
{
    GP::IStorage* storage = stream.getStorage();
    if (!storage)
        return false;
    const TgaHeader h = readHeader(stream);
    // A file shorter than the header fails here.
    if (failed(*storage))
        return false;
    if (h.imageType != kTypeTrueColour && h.imageType != kTypeRunLength)
        return false;
    if (h.pixelDepth != 32 && h.pixelDepth != 24 && h.pixelDepth != 16)
        return false;
    // The ID plus the colour map, each entry rounded up to whole bytes: 256 entries of 24 bits are
    // 768 bytes.
    const std::int64_t skipped =
        h.idLength + std::int64_t{h.colourMapLength} * ((h.colourMapEntryBits + 7) / 8);
    storage->seek64(skipped, GP::IStorage::eSeekFromCurrent);
    if (failed(*storage) || h.width == 0 || h.height == 0 || !sink.accepts(h.width, h.height))
        return false;

    // The whole pixel data is read at once; a file too short for it fails before the picture is
    // made. Run-length data needs at least one packet per 128 pixels and at most one header per pixel.
    const PixelDecoder decode(h.pixelDepth / 8u, stream.getByteOrder() != GP::Endian::eNative);
    const std::size_t count = std::size_t{h.width} * h.height;
    const bool runLength = h.imageType == kTypeRunLength;
    // For 1000 pixels of 32 bits: run-length needs at least 8 packets of 5 bytes, 40 bytes, and at
    // most 1000 * 5 = 5000 bytes; raw data needs 4000 bytes either way.
    const std::size_t minimum = runLength ? (count + 127) / 128 * (1 + decode.bytes()) : count * decode.bytes();
    const std::size_t maximum = runLength ? count * (1 + decode.bytes()) : minimum;
    const std::int64_t remaining = remainingBytes(*storage);
    if (remaining < 0 || static_cast<std::uint64_t>(remaining) < minimum)
        return false;
    std::vector<std::uint8_t> data;
    try {
        // Never more than remains or than the data can use, so trailing bytes past the maximum are
        // not read. An allocation failure returns before the picture is made.
        data.resize(std::min(maximum, static_cast<std::size_t>(remaining)));
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (storage->read(data.data(), data.size()) != data.size())
        return false;

    std::uint32_t* pixels = sink.resize(h.width, h.height);
    if (!pixels)
        return false;
    // Cleared first, so a failed decode leaves the flag false, and a 24-bit picture, which is
    // never scanned, keeps it false.
    if (detectAlpha)
        sink.setAlphaChannel(false);
    const bool ok = runLength ? decodeRunLength(data.data(), data.size(), pixels, count, decode)
                              : decodeRaw(data.data(), data.size(), pixels, count, decode);
    if (!ok)
        return false;
    // Without the top-to-bottom bit, the file's first row is the bottom one.
    if (!(h.descriptor & kTopToBottom))
        flipRows(pixels, h.width, h.height);
    // 24-bit pixels are always opaque; 16-bit zero pixels and 32-bit alpha bytes can be
    // translucent.
    if (detectAlpha && h.pixelDepth != 24)
        sink.setAlphaChannel(hasTranslucentPixel(pixels, count));
    return true;
}

} // namespace Qor::UIA
