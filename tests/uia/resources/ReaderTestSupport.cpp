/*
 * Implements the decoding helpers the reader tests share. Bytes come from the test data folder or
 * are built behind a TGA header. They are wrapped in a memory or file stream, handed to one
 * Picture read function, and the result is copied into a plain Decoded value, so tests compare
 * vectors instead of holding a Picture. channelDistance compares two words within a tolerance.
 */
#include "uia/resources/ReaderTestSupport.h"

#include "gp/FileStream.h"
#include "gp/MemoryStream.h"
#include "support/TempDir.h"
#include "uia/resources/Picture.h"

#include <algorithm>
#include <iterator>
#include <stdexcept>
#include <utility>

namespace Qor::UIA::Testing {

namespace {

// Runs one reader on a fresh Picture. Width, height, pixels, origin and clip are copied only on
// success; the alpha flag is copied either way, so a test also sees what a failing reader left.
Decoded run(eFormat format, GP::Stream& stream, bool detectAlpha, bool initialAlpha)
{
    Picture picture;
    // Presetting the flag lets a test tell whether the reader set it, cleared it or left it alone.
    picture.setAlphaChannel(initialAlpha);
    const auto orientation = static_cast<PictureProperties::eOrientation>(0);
    bool ok = false;
    switch (format) {
    case eFormat::ePng:
        ok = picture.readPNG(stream, orientation, detectAlpha);
        break;
    case eFormat::eJpeg:
        ok = picture.readJPG(stream, orientation, detectAlpha);
        break;
    case eFormat::eTga:
        ok = picture.readTGA(stream, orientation, detectAlpha);
        break;
    case eFormat::eDetect:
        ok = picture.readDetect(stream, orientation, detectAlpha);
        break;
    }
    Decoded d;
    d.ok = ok;
    if (ok) {
        d.width = picture.getWidth();
        d.height = picture.getHeight();
        // Copies exactly width × height words from getData(), the product taken in size_t so it
        // cannot overflow int.
        d.pixels.assign(picture.getData(), picture.getData() + std::size_t(d.width) * std::size_t(d.height));
        d.origin = picture.getOrigin();
        d.clipActive = picture.isClipActive();
    }
    d.alpha = picture.hasAlphaChannel();
    return d;
}

} // namespace

Bytes fixture(const std::string& name)
{
    // A missing file throws, so a test fails at once instead of decoding empty bytes.
    auto bytes = testing_support::readFileIfPresent(std::string(QOR_TESTDATA_DIR) + "/pictures/" + name);
    if (!bytes)
        throw std::runtime_error("missing fixture " + name);
    return std::move(*bytes);
}

Bytes tga(int type, int depth, int width, int height, int descriptor, const Bytes& rest, int idLength)
{
    // The header follows TGA order: ID length, colour-map type 0 and the image type, then nine
    // zero bytes for colour-map spec and x/y origin. After them come width and height low byte
    // first, so 300 becomes 0x2C, 0x01, and finally depth and descriptor.
    const std::uint8_t header[] = {std::uint8_t(idLength), 0, std::uint8_t(type), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                   std::uint8_t(width), std::uint8_t(width >> 8), std::uint8_t(height),
                                   std::uint8_t(height >> 8), std::uint8_t(depth), std::uint8_t(descriptor)};
    Bytes b(std::size(header) + rest.size());
    // The inner copy writes the header and returns its end, where the outer copy appends rest.
    std::copy(rest.begin(), rest.end(), std::copy(std::begin(header), std::end(header), b.begin()));
    return b;
}

Decoded decode(eFormat format, const Bytes& bytes, bool detectAlpha, bool initialAlpha, std::size_t offset)
{
    // The stream is set up on a private copy rather than on the caller's const vector.
    Bytes copy = bytes;
    GP::MemoryStream stream;
    stream.init(GP::IStorage::eModeRead, copy.data(), copy.size());
    // Starting at offset lets a test put unrelated bytes before the image.
    stream.getStorage()->seek64(static_cast<std::int64_t>(offset), GP::IStorage::eSeekFromStart);
    return run(format, stream, detectAlpha, initialAlpha);
}

Decoded decodeFile(eFormat format, const std::string& path, bool detectAlpha)
{
    GP::FileStream stream;
    if (!stream.open(path, GP::IStorage::eModeRead))
        throw std::runtime_error("cannot open " + path);
    // File decoding always starts with the flag cleared.
    return run(format, stream, detectAlpha, false);
}

int channelDistance(std::uint32_t a, std::uint32_t b)
{
    // Every byte, alpha included, is compared: 0xFF102030 against 0xFF0F2233 gives distances 3, 2,
    // 1 and 0, so 3.
    int worst = 0;
    for (int shift : {0, 8, 16, 24})
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

} // namespace Qor::UIA::Testing
