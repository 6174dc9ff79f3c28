/*
 * Converts UTF-8 to UTF-16 code units and makes a Core Foundation string from them; CFString owns
 * that reference and releases it when destroyed.
 */
#include "gp/CFString.h"

#include "gp/utf_to_utf.h"

namespace Qor::GP {

platform::cf::CFStringRef createStringFromUtf8(std::string_view text)
{
    const std::u16string units =
        details::utf_to_utf<char16_t, char, true>::apply(text.data(), text.data() + text.size());
    return platform::cf::String::create(units.data(), units.size());
}

CFString::CFString(const CharSequence<char>& text, bool) : m_string(createStringFromUtf8(text.view())) {}

CFString::~CFString()
{
    platform::cf::CFRelease(m_string);
}

} // namespace Qor::GP
