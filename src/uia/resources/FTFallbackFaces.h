#pragma once

#include "uia/resources/FallbackFontFinder.h"
#include "uia/resources/FreeType.h"

#include <memory>

namespace Qor::UIA::DETAIL {

/// The faces that stand in for characters a face lacks: the font files a finder names, each
/// opened once (mapped, not copied) and shared by every face that borrows from it, at the
/// borrower's pixel size and hinting. Shared by an engine and its render caches, which may
/// outlive it.
class FTFallbackFaces {
public:
    explicit FTFallbackFaces(std::unique_ptr<FallbackFontFinder> finder);
    FTFallbackFaces(const FTFallbackFaces&) = delete;
    FTFallbackFaces& operator=(const FTFallbackFaces&) = delete;

    /// The face the finder names for c, at the request's pixel size and this hinting, when it
    /// has a glyph for c; else null. The face has no fallback of its own.
    [[nodiscard]] std::shared_ptr<FTRenderCache> faceFor(const FallbackRequest& request, bool hinting,
                                                         char32_t c);

private:
    std::unique_ptr<FallbackFontFinder> m_finder;
    FreeType m_files;
};

} // namespace Qor::UIA::DETAIL
