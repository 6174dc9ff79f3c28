#include "gp/GetTextDomain.h"

namespace Qor::GP {

GetTextDomain<const char*, std::string>& GetLibraryTextDomain()
{
    static GetTextDomain<const char*, std::string> s_Text = [] {
        // Nothing is loaded before a language was chosen, nor when none could be.
        if (static_cast<unsigned char>(GetTextLoader::s_Locale[0]) > 1)
            return GetTextDomain<const char*, std::string>("lib", GetTextLoader::s_Locale);
        return GetTextDomain<const char*, std::string>();
    }();
    return s_Text;
}

} // namespace Qor::GP
