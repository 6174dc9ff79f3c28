#include "uia/resources/FTFallbackFaces.h"

#include "gp/MemoryMappedStorage.h"

#include <string>
#include <utility>

namespace Qor::UIA::DETAIL {

namespace {

/// The file's bytes, mapped; none when it cannot be read.
FTFontBytes mapped(const std::string& path)
{
    GP::MemoryMappedStorage storage;
    if (!storage.open(path, GP::IStorage::eModeRead))
        return {};
    std::optional<GP::SharedBytes> bytes = storage.shareBytes();
    return bytes ? std::move(*bytes) : FTFontBytes();
}

} // namespace

FTFallbackFaces::FTFallbackFaces(std::unique_ptr<FallbackFontFinder> finder) : m_finder(std::move(finder)) {}

std::shared_ptr<FTRenderCache> FTFallbackFaces::faceFor(const FallbackRequest& request, bool hinting,
                                                        char32_t c)
{
    if (!m_finder)
        return nullptr;
    const std::optional<FontFile> file = m_finder->find(request, c);
    if (!file)
        return nullptr;
    // One key per face of a file; a file that cannot be read is remembered without bytes.
    const FontKey key = file->path + '#' + std::to_string(file->index);
    const FaceKey face{request.pixelSize, hinting};
    std::shared_ptr<FTRenderCache> cache =
        m_files.hasFont(key)
            ? m_files.createRenderCache(key, face, {})
            : m_files.generateFontFace(m_files.addFont(key, mapped(file->path), file->index), face);
    return cache && cache->hasOwnGlyph(c) ? cache : nullptr;
}

} // namespace Qor::UIA::DETAIL
