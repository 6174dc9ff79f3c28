#pragma once

#include "uia/resources/FTRenderCache.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

namespace Qor::UIA::DETAIL {

class FTFallbackFaces;

/// A font file's identity: its resource id when not 0, else its name.
using FontKey = std::variant<std::uint32_t, std::string>;
/// Pixel size and hinting.
using FaceKey = std::pair<int, bool>;

struct FaceKeyHash {
    std::size_t operator()(const FaceKey& k) const noexcept
    {
        return std::hash<int>{}(k.first) * 2 + (k.second ? 1 : 0);
    }
};

/// One font file: its bytes, kept as long as the engine, and the live faces made of them.
struct FTFontData {
    FTFontBytes bytes;
    long faceIndex = 0; ///< the face in a collection of several
    std::unordered_map<FaceKey, std::weak_ptr<FTRenderCache>, FaceKeyHash> faces;
};

/// The font engine object: the FreeType library and every font file loaded so far.
class FreeType {
public:
    /// The largest pixel size a render cache is made for; a larger one is refused with a message.
    static constexpr int s_maxPixelSize = 1000;

    /// Render caches made with fallback faces draw the characters their face lacks with them.
    explicit FreeType(std::shared_ptr<FTFallbackFaces> fallback = nullptr);
    FreeType(const FreeType&) = delete;
    FreeType& operator=(const FreeType&) = delete;
    ~FreeType();

    /// The shared render cache of the key's font at (pixel size, hinting), made when none is
    /// alive; null when the font is unknown and `bytes` is empty, when FreeType refuses the
    /// bytes, or when the pixel size is not within 1 to `s_maxPixelSize`. The first bytes given for a key stay.
    [[nodiscard]] std::shared_ptr<FTRenderCache> createRenderCache(const FontKey& key, FaceKey face,
                                                                   FTFontBytes bytes);
    /// The key's font data, inserted with a share of these bytes (not a copy) and the index of
    /// the face in them when the key is new.
    FTFontData& addFont(const FontKey& key, FTFontBytes bytes, long faceIndex = 0);
    [[nodiscard]] bool hasFont(const FontKey& key) const { return m_fonts.count(key) != 0; }
    [[nodiscard]] std::shared_ptr<FTRenderCache> generateFontFace(FTFontData& font, FaceKey face);

private:
    FTLibraryPtr m_library;
    std::shared_ptr<FTFallbackFaces> m_fallback;
    std::unordered_map<FontKey, FTFontData> m_fonts;
};

} // namespace Qor::UIA::DETAIL
