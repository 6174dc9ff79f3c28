/*
 * Converts plain text between the clipboard's raw UTF-16 bytes and UTF-8 strings, normalising line
 * ends and dropping a leading byte-order mark on read.
 */
#include "uia/TextClipBoardFormat.h"

#include "gp/StringUtil.h"
#include "gp/utf_to_utf.h"

#include <cstring>

namespace Qor::UIA {

TextClipBoardFormat::TextClipBoardFormat() : RawDataClipBoardFormat(ClipBoardFormatHandle::stdText()) {}

bool TextClipBoardFormat::readRawData(const void* bytes, std::size_t size)
{
    // An odd trailing byte is ignored: 5 bytes give 2 units.
    std::u16string units(size / 2, u'\0');
    if (!units.empty())
        std::memcpy(units.data(), bytes, units.size() * 2);
    // find gives npos when no unit is 0, and substr then keeps everything.
    m_value = units.substr(0, units.find(u'\0'));
    fixupReadData();
    return true;
}

void TextClipBoardFormat::fixupReadData()
{
    std::u16string fixed;
    fixed.reserve(m_value.size());
    for (std::size_t i = 0; i < m_value.size(); ++i) {
        // Only the CR of a CR LF pair is skipped, and a lone CR stays: u"a\r\nb\r" becomes
        // u"a\nb\r".
        if (m_value[i] == u'\r' && i + 1 < m_value.size() && m_value[i + 1] == u'\n')
            continue;
        fixed += m_value[i];
    }
    if (!fixed.empty() && fixed.front() == u'\uFEFF')
        fixed.erase(0, 1);
    m_value = std::move(fixed);
}

void TextClipBoardFormat::writeRawData(void* destination) const
{
    std::memset(destination, 0, getRawDataSize());
    if (!m_value.empty())
        std::memcpy(destination, m_value.data(), getRawDataSize());
}

std::string TextClipBoardFormat::getValue() const
{
    return GP::StringUtil::fromUTF_filter(m_value);
}

void TextClipBoardFormat::setValue(const std::string& text)
{
    m_value = GP::details::utf_to_utf<char16_t, char, true>::apply(text);
}

} // namespace Qor::UIA
