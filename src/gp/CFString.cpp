#include "gp/CFString.h"

#include "gp/utf_to_utf.h"

namespace Qor::GP {

CFString::CFString(const CharSequence<char>& text, bool)
{
    const std::u16string units =
        details::utf_to_utf<char16_t, char, true>::apply(text.data(), text.data() + text.length());
    m_string = platform::cf::String::create(units.data(), units.size());
}

CFString::~CFString()
{
    platform::cf::CFRelease(m_string);
}

} // namespace Qor::GP
