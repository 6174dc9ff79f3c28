#include "gp/NSStringRef.h"

#include "gp/utf_to_utf.h"

#include <cstring>

namespace Qor::GP {

NSString* str2NSString(const char* text, bool emptyAsObject)
{
    if (!text || !*text)
        return emptyAsObject ? platform::cf::String::createEmpty() : nullptr;
    const std::u16string units = details::utf_to_utf<char16_t, char, true>::apply(text, text + std::strlen(text));
    return platform::cf::String::create(units.data(), units.size());
}

NSString* str2NSString(const std::string& text, bool emptyAsObject)
{
    if (text.empty())
        return emptyAsObject ? platform::cf::String::createEmpty() : nullptr;
    const std::u16string units = details::utf_to_utf<char16_t, char, true>::apply(text);
    return platform::cf::String::create(units.data(), units.size());
}

NSStringRef::~NSStringRef()
{
    platform::cf::CFRelease(m_pString);
}

void NSStringRef::createWith(const char* text, bool emptyAsObject)
{
    assign(str2NSString(text, emptyAsObject), false);
}

void NSStringRef::createWith(const std::string& text, bool emptyAsObject)
{
    assign(str2NSString(text, emptyAsObject), false);
}

void NSStringRef::assign(NSString* string, bool retain)
{
    if (string == m_pString)
        return;
    platform::cf::CFRelease(m_pString);
    m_pString = string;
    if (retain && m_pString)
        m_pString->retain();
}

} // namespace Qor::GP
