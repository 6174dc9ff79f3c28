#pragma once

#include <cstddef>
#include <string>

namespace Qor::GP {

namespace DETAIL {

/// The upper-case code point under en_US.UTF-8, else C.UTF-8 (which maps case fully), else
/// the classic locale; the locale is chosen once and never throws.
char32_t toUpperCodePoint(char32_t c);

} // namespace DETAIL

class StringUtil {
public:
    /// UTF-8 without its invalid or incomplete sequences (from UTF-8), or the UTF-8 of a
    /// UTF-16 text (from UTF-16). Never fails; invalid input is dropped.
    template <class CharT>
    static std::string fromUTF_filter(const std::basic_string<CharT>& text);

    /// The UTF-8 of UTF-16 units, dropping unpaired surrogates.
    template <class CharT>
    static std::string fromUTF(const CharT* units, std::size_t count);

    /// A copy when every byte is in 1 to 127, else the empty string.
    static std::string fromAscii(const std::string& text);

    /// The byte position of the first occurrence of `sub` at or after byte `start`, compared
    /// code point by code point in upper case; npos when there is none or `start` is not
    /// inside `text`. Both texts must be valid UTF-8 (std::out_of_range otherwise).
    static std::size_t findPosOfSubStringNoCase(const std::string& text, const std::string& sub, std::size_t start);
};

template <>
std::string StringUtil::fromUTF_filter<char>(const std::string& text);
template <>
std::string StringUtil::fromUTF_filter<char16_t>(const std::u16string& text);
template <>
std::string StringUtil::fromUTF<char16_t>(const char16_t* units, std::size_t count);

} // namespace Qor::GP
