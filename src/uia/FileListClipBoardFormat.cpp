/*
 * Converts between path lists and file-URL texts. Writing emits one URL text per path that can be
 * made into a file URL. Adding parses each URL text back into a path, after checking that its
 * percent-decoded form is well-formed UTF-8.
 */
#include "uia/FileListClipBoardFormat.h"

#include "gp/URI.h"
#include "platform/foundation/NSURL.h"

namespace Qor::UIA {

namespace {

// Lead bytes 0xxxxxxx, 110xxxxx, 1110xxxx or 11110xxx, each followed by its 10xxxxxx bytes.
bool isWellFormedUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t trail = 0;
        if (lead < 0x80)
            trail = 0;
        else if ((lead & 0xE0) == 0xC0)
            trail = 1;
        else if ((lead & 0xF0) == 0xE0)
            trail = 2;
        else if ((lead & 0xF8) == 0xF0)
            trail = 3;
        else
            return false;
        // A lead byte whose trail bytes would run past the end is rejected; "\xC3" alone gives
        // trail 1 with 0 + 1 >= 1.
        if (i + trail >= text.size() && trail > 0)
            return false;
        for (std::size_t k = 1; k <= trail; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        i += trail + 1;
    }
    return true;
}

} // namespace

FileListClipBoardFormat::FileListClipBoardFormat() : ClipBoardFormat(ClipBoardFormatHandle::stdFileList()) {}

bool FileListClipBoardFormat::writeToContext(IOContext& context) const
{
    // Without an item sink there is nowhere to write, so the call reports false.
    if (!context.items)
        return false;
    for (const std::string& path : items)
        if (const auto url = platform::foundation::NSURL::fileURLWithPath(path)) {
            const std::string& text = url->absoluteString();
            context.items->emplace_back(text.begin(), text.end());
        }
    return true;
}

bool FileListClipBoardFormat::addItemFromDataBytes(const void* bytes, std::size_t size)
{
    // Null bytes are accepted only with a size of 0.
    if (!bytes && size > 0)
        return false;
    const std::string text(static_cast<const char*>(bytes), size);
    // Only the decoded form is checked; the undecoded text is what gets parsed below.
    if (!isWellFormedUtf8(GP::util::decodeURI(text)))
        return false;
    const auto url = platform::foundation::NSURL::URLWithString(text);
    if (!url)
        return false;
    // An empty representation means no file path could be taken from the URL, so nothing is added.
    auto path = url->fileSystemRepresentation();
    if (!path)
        return false;
    items.push_back(std::move(*path));
    return true;
}

} // namespace Qor::UIA
