#include "uia/resources/ReaderTestSupport.h"

#include "gp/FileStream.h"
#include "gp/MemoryStream.h"
#include "uia/resources/JpegReader.h"
#include "uia/resources/PngReader.h"
#include "uia/resources/TgaReader.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace Qor::UIA::Testing {

namespace {

// Temporary until the picture class arrives.
class VectorSink : public PictureSink {
public:
    bool accepts(std::uint64_t w, std::uint64_t h) const noexcept override { return w <= 16384 && h <= 16384 && w * h * 4 <= (256u << 20); }
    std::uint32_t* resize(std::uint32_t w, std::uint32_t h) noexcept override
    {
        width = static_cast<int>(w);
        height = static_cast<int>(h);
        pixels.assign(std::size_t{w} * h, 0xDEADBEEF);
        return pixels.data();
    }
    void setAlphaChannel(bool a) noexcept override { alpha = a; }
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool alpha = false;
};

Decoded run(eFormat format, GP::Stream& stream, bool detectAlpha, bool initialAlpha)
{
    VectorSink sink;
    sink.alpha = initialAlpha;
    bool ok = false;
    switch (format) {
    case eFormat::ePng:
        ok = PngReader::read(stream, sink, detectAlpha);
        break;
    case eFormat::eJpeg:
        ok = JpegReader::read(stream, sink, detectAlpha);
        break;
    case eFormat::eTga:
        ok = TgaReader::read(stream, sink, detectAlpha);
        break;
    case eFormat::eDetect:
        ok = PngReader::read(stream, sink, detectAlpha);
        break;
    }
    Decoded d;
    d.ok = ok;
    if (ok) {
        d.width = sink.width;
        d.height = sink.height;
        d.pixels = sink.pixels;
    }
    d.alpha = sink.alpha;
    return d;
}

} // namespace

Bytes fixture(const std::string& name)
{
    std::ifstream in(std::string(QOR_TESTDATA_DIR) + "/pictures/" + name, std::ios::binary);
    if (!in)
        throw std::runtime_error("missing fixture " + name);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

Decoded decode(eFormat format, const Bytes& bytes, bool detectAlpha, bool initialAlpha, std::size_t offset)
{
    Bytes copy = bytes;
    GP::MemoryStream stream;
    stream.init(GP::IStorage::eModeRead, copy.data(), copy.size());
    stream.getStorage()->seek64(static_cast<std::int64_t>(offset), GP::IStorage::eSeekFromStart);
    return run(format, stream, detectAlpha, initialAlpha);
}

Decoded decodeFile(eFormat format, const std::string& path, bool detectAlpha)
{
    GP::FileStream stream;
    if (!stream.open(path, GP::IStorage::eModeRead))
        throw std::runtime_error("cannot open " + path);
    return run(format, stream, detectAlpha, false);
}

int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int worst = 0;
    for (int shift : {0, 8, 16, 24})
        worst = std::max(worst, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return worst;
}

} // namespace Qor::UIA::Testing
