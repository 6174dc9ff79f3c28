// Feeds arbitrary bytes to one picture reader, picked at build time by QOR_PICTURE_READER
// (1 PNG, 2 JPEG, 3 TGA), with and without alpha detection.

#include "gp/MemoryStream.h"
#include "uia/resources/Picture.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::uint8_t> bytes(data, data + size);
    Qor::GP::MemoryStream stream;
    stream.init(Qor::GP::IStorage::eModeRead, bytes.data(), bytes.size());
    Qor::UIA::Picture picture;
    const bool detectAlpha = size % 2 == 0;
    const auto orientation = Qor::UIA::PictureProperties::eVertical;
#if QOR_PICTURE_READER == 1
    const bool ok = picture.readPNG(stream, orientation, detectAlpha);
#elif QOR_PICTURE_READER == 2
    const bool ok = picture.readJPG(stream, orientation, detectAlpha);
#else
    const bool ok = picture.readTGA(stream, orientation, detectAlpha);
#endif
    // A decoded picture has exactly the pixels its size says.
    if (ok && picture.getAllocatedBytes() < std::uint64_t(picture.getWidth()) * std::uint64_t(picture.getHeight()) * 4)
        __builtin_trap();
    return 0;
}
