/*
 * Converts UTF-8 and UTF-16 text to UTF-8 strings, keeps text only when it is plain ASCII, and
 * finds a substring ignoring case. The case-blind search upper-cases code points one at a time
 * through a wide ctype facet, taken from a UTF-8 locale chosen on first use, with the classic
 * locale as the fallback.
 */
#include "gp/StringUtil.h"

#include "gp/Utf8Iterator.h"
#include "gp/utf_to_utf.h"

#include <locale>
#include <stdexcept>

namespace Qor::GP {

namespace DETAIL {

namespace {

std::locale chooseCaseLocale()
{
    // Stock Debian has no en_US.UTF-8; C.UTF-8 maps case the same way for our texts.
    for (const char* name : {"en_US.UTF-8", "C.UTF-8"}) {
        try {
            return std::locale(name);
        } catch (const std::runtime_error&) {
        }
    }
    return std::locale::classic();
}

} // namespace

char32_t toUpperCodePoint(char32_t c)
{
    // Chosen once on the first call; later calls reuse the facet.
    static const std::locale s_locale = chooseCaseLocale();
    static const auto& s_ctype = std::use_facet<std::ctype<wchar_t>>(s_locale);
    return static_cast<char32_t>(s_ctype.toupper(static_cast<wchar_t>(c)));
}

} // namespace DETAIL

template <>
std::string StringUtil::fromUTF_filter<char>(const std::string& text)
{
    return details::utf_to_utf<char, char, true>::apply(text);
}

template <>
std::string StringUtil::fromUTF_filter<char16_t>(const std::u16string& text)
{
    return details::utf_to_utf<char, char16_t, true>::apply(text);
}

template <>
std::string StringUtil::fromUTF<char16_t>(const char16_t* units, std::size_t count)
{
    // A null pointer gives empty whatever the count.
    if (!units)
        return {};
    return details::utf_to_utf<char, char16_t, true>::apply(units, units + count);
}

std::string StringUtil::fromAscii(const std::string& text)
{
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // One NUL or non-ASCII byte empties the whole result: 'abc' stays 'abc', 'café' gives
        // empty.
        if (byte == 0 || byte >= 128)
            return {};
    }
    return text;
}

std::size_t StringUtil::findPosOfSubStringNoCase(const std::string& text, const std::string& sub, std::size_t start)
{
    if (start >= text.size())
        return std::string::npos;
    // An empty needle matches at the start; a start at or past the end matches nothing, even for
    // an empty needle.
    if (sub.empty())
        return start;
    const char* const textBegin = text.data();
    const char* const from = textBegin + start;
    const char* const textEnd = textBegin + text.size();
    const Utf8ToUtf32Iterator end(textEnd, from, textEnd);
    const Utf8CodePoints needle(sub);
    // The needle upper-cased once, decoded only as far as some candidate matched it.
    std::u32string upperNeedle;
    Utf8ToUtf32Iterator nextNeedle = needle.begin();
    for (Utf8ToUtf32Iterator candidate(from, from, textEnd); candidate != end; ++candidate) {
        Utf8ToUtf32Iterator t = candidate;
        for (std::size_t k = 0;; ++k, ++t) {
            // All needle code points matched: the answer is the candidate's byte offset.
            if (k == upperNeedle.size() && nextNeedle == needle.end())
                return static_cast<std::size_t>(candidate.base() - textBegin);
            // Text ran out mid-match; every later candidate has even less text, so none can match.
            if (t == end)
                return std::string::npos;
            const char32_t upperText = DETAIL::toUpperCodePoint(*t);
            if (k == upperNeedle.size()) {
                upperNeedle += DETAIL::toUpperCodePoint(*nextNeedle);
                ++nextNeedle;
            }
            if (upperText != upperNeedle[k])
                break;
        }
    }
    return std::string::npos;
}

} // namespace Qor::GP
