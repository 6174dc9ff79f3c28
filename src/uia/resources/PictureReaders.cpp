/*
 * PictureTarget connects a Picture to the decoders' sink interface. It answers their size
 * questions, allocates the pixel buffer and passes on the alpha flag. `readDetect` tries PNG, then
 * JPEG, then TGA, seeking back to the starting position before each retry. The single-format
 * readers run one decoder with no caller size check.
 */
#include "uia/resources/Picture.h"

#include "gp/Stream.h"
#include "uia/resources/JpegReader.h"
#include "uia/resources/PngReader.h"
#include "uia/resources/TgaReader.h"

#include <new>

namespace Qor::UIA {

namespace {

/// Lets the decoders size and fill a picture within its caps.
class PictureTarget : public PictureSink {
public:
    explicit PictureTarget(Picture& picture, const Picture::SizeCheck* check = nullptr)
        : m_picture(picture), m_check(check)
    {
    }

    bool accepts(std::uint64_t width, std::uint64_t height) const noexcept override
    {
        // The caller's check first: it may want to know of a size beyond the caps too.
        return (!m_check || !*m_check || (*m_check)(width, height)) && Picture::fitsCaps(width, height);
    }

    // setSize refuses what accepts() does; a side above INT_MAX turns negative and is refused too.
    std::uint32_t* resize(std::uint32_t width, std::uint32_t height) noexcept override
    {
        try {
            // Both a refusal and a failed allocation come back as null, which tells the decoder to
            // stop rather than write into a missing buffer.
            if (!m_picture.setSize(int(width), int(height), true))
                return nullptr;
        } catch (const std::bad_alloc&) {
            return nullptr;
        }
        // The buffer is fetched only after the resize, so the decoder writes into memory of the
        // new size.
        return m_picture.getData();
    }

    void setAlphaChannel(bool alpha) override { m_picture.setAlphaChannel(alpha); }

private:
    Picture& m_picture;
    const Picture::SizeCheck* m_check;
};

} // namespace

bool Picture::readDetect(GP::Stream& stream, eOrientation orientation, bool detectAlpha)
{
    // An empty check leaves only the caps to limit the size.
    return readDetect(stream, orientation, detectAlpha, {});
}

bool Picture::readDetect(GP::Stream& stream, eOrientation, bool detectAlpha, const SizeCheck& check)
{
    GP::IStorage* storage = stream.getStorage();
    // Without storage the start is -1 and rewinding does nothing, so later decoders see the stream
    // wherever the previous one stopped.
    const std::int64_t start = storage ? storage->getPos64() : -1;
    const auto rewind = [&] {
        if (storage)
            storage->seek64(start, GP::IStorage::eSeekFromStart);
    };
    // The target holds a pointer to `check`, which stays valid because the target lives only for
    // this call.
    PictureTarget target(*this, &check);
    if (PngReader::read(stream, target, detectAlpha))
        return true;
    // JPEG must see the stream from the same byte PNG started at; the position after a failed TGA
    // attempt is not restored.
    rewind();
    if (JpegReader::read(stream, target, detectAlpha))
        return true;
    rewind();
    return TgaReader::read(stream, target, detectAlpha);
}

bool Picture::readPNG(GP::Stream& stream, eOrientation, bool detectAlpha)
{
    PictureTarget target(*this);
    return PngReader::read(stream, target, detectAlpha);
}

bool Picture::readJPG(GP::Stream& stream, eOrientation, bool detectAlpha)
{
    PictureTarget target(*this);
    return JpegReader::read(stream, target, detectAlpha);
}

bool Picture::readTGA(GP::Stream& stream, eOrientation, bool detectAlpha)
{
    PictureTarget target(*this);
    return TgaReader::read(stream, target, detectAlpha);
}

} // namespace Qor::UIA
