#pragma once

#include "uia/resources/FallbackFontFinder.h"
#include "uia/resources/FreeType.h"

#include <memory>

namespace Qor::UIA {

/// Owns one font engine object; fonts reach it through its handle.
class FontEngine {
public:
    /// Characters a face lacks measure and draw as '?'.
    FontEngine() = default;
    /// Characters a face lacks measure and draw with the fonts the finder names.
    explicit FontEngine(std::unique_ptr<DETAIL::FallbackFontFinder> finder);
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    [[nodiscard]] DETAIL::FreeType* handle() { return &m_engine; }

private:
    DETAIL::FreeType m_engine;
};

/// The process-wide engine, made on first use and destroyed at exit; it finds the fonts for
/// characters a face lacks through fontconfig. Render caches that outlive it keep the FreeType
/// library and their font bytes alive themselves.
FontEngine& getSystemFontEngine();

} // namespace Qor::UIA
