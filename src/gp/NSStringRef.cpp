/*
 * Makes Cocoa strings from UTF-8 text and keeps one in NSStringRef. The free functions return a
 * new string the caller owns. createWith passes it to assign without a retain, so the destructor's
 * release balances its creation.
 */
#include "gp/NSStringRef.h"

#include "gp/CFString.h"

namespace Qor::GP {

namespace {

NSString* fromUtf8(std::string_view text, bool emptyAsObject)
{
    // A null pointer arrives here as an empty view, so it is treated like empty text.
    if (text.empty())
        return emptyAsObject ? platform::cf::String::createEmpty() : nullptr;
    return createStringFromUtf8(text);
}

} // namespace

NSString* str2NSString(const char* text, bool emptyAsObject)
{
    return fromUtf8(text ? std::string_view(text) : std::string_view(), emptyAsObject);
}

NSString* str2NSString(const std::string& text, bool emptyAsObject)
{
    return fromUtf8(text, emptyAsObject);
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
    // Without this, assigning the held string would release it before holding it again.
    if (string == m_pString)
        return;
    platform::cf::CFRelease(m_pString);
    m_pString = string;
    if (retain && m_pString)
        m_pString->retain();
}

} // namespace Qor::GP
