#pragma once

#include <optional>
#include <string>

namespace Qor::UIA::DETAIL {

/// What a face asks for when it lacks a character: the nearest font to its own family, style
/// and pixel size.
struct FallbackRequest {
    std::string family;
    bool bold = false;
    bool italic = false;
    int pixelSize = 0;
};

/// A face in a font file: the file and the face's index in it.
struct FontFile {
    std::string path;
    int index = 0;
};

/// Names an installed font that has the glyph a face lacks.
class FallbackFontFinder {
public:
    virtual ~FallbackFontFinder();

    /// The installed font nearest to the request that has a glyph for c; none when no
    /// installed font has one.
    [[nodiscard]] virtual std::optional<FontFile> find(const FallbackRequest& request, char32_t c) = 0;
};

} // namespace Qor::UIA::DETAIL
