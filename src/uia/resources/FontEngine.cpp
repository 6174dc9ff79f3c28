#include "uia/resources/FontEngine.h"

namespace Qor::UIA {

FontEngine& getSystemFontEngine()
{
    static FontEngine s_engine;
    return s_engine;
}

} // namespace Qor::UIA
