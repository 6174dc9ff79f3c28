/*
 * Converts a Core Foundation string's UTF-16 units to UTF-8, reading them in place when the string
 * exposes a pointer to them, else through a copied buffer.
 */
#include "gp/StringCF.h"

#include "gp/StringUtil.h"

#include <vector>

namespace Qor::GP {

StringCF::StringCF(platform::cf::CFStringRef string)
{
    if (!string || string->length() == 0)
        return;
    if (const char16_t* units = string->charactersPtr()) {
        m_text = StringUtil::fromUTF<char16_t>(units, string->length());
        return;
    }
    std::vector<char16_t> copy(string->length());
    string->getCharacters(0, copy.size(), copy.data());
    m_text = StringUtil::fromUTF<char16_t>(copy.data(), copy.size());
}

} // namespace Qor::GP
