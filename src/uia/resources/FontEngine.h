#pragma once

#include "uia/resources/FreeType.h"

namespace Qor::UIA {

/// Owns one font engine object; fonts reach it through its handle.
class FontEngine {
public:
    FontEngine() = default;
    FontEngine(const FontEngine&) = delete;
    FontEngine& operator=(const FontEngine&) = delete;

    [[nodiscard]] DETAIL::FreeType* handle() { return &m_engine; }

private:
    DETAIL::FreeType m_engine;
};

/// The process-wide engine, made on first use and destroyed at exit. Render caches that
/// outlive it keep the FreeType library and their font bytes alive themselves.
FontEngine& getSystemFontEngine();

} // namespace Qor::UIA
