/*
 * Wires a fallback finder into FreeType through fallback faces; the process-wide engine is built
 * once, on first call, with a fontconfig finder.
 */
#include "uia/resources/FontEngine.h"

#include "uia/resources/FTFallbackFaces.h"
#include "uia/resources/FontconfigFinder.h"

namespace Qor::UIA {

FontEngine::FontEngine(std::unique_ptr<DETAIL::FallbackFontFinder> finder)
    : m_engine(std::make_shared<DETAIL::FTFallbackFaces>(std::move(finder)))
{
}

FontEngine& getSystemFontEngine()
{
    static FontEngine s_engine(std::make_unique<DETAIL::FontconfigFinder>());
    return s_engine;
}

} // namespace Qor::UIA
