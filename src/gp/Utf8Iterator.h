#pragma once

#include <boost/regex/pending/unicode_iterator.hpp>

#include <string_view>

namespace Qor::GP {

/// The one walker of UTF-8 text by code point. It throws std::out_of_range on invalid UTF-8,
/// so it is given cleaned text (StringUtil::fromUTF_filter).
using Utf8ToUtf32Iterator = boost::u8_to_u32_iterator<const char*, char32_t>;

/// The code points of a UTF-8 text, for range-for loops.
class Utf8CodePoints {
public:
    explicit Utf8CodePoints(std::string_view text)
        : m_begin(text.data(), text.data(), text.data() + text.size()),
          m_end(text.data() + text.size(), text.data(), text.data() + text.size())
    {
    }
    [[nodiscard]] Utf8ToUtf32Iterator begin() const { return m_begin; }
    [[nodiscard]] Utf8ToUtf32Iterator end() const { return m_end; }

private:
    Utf8ToUtf32Iterator m_begin;
    Utf8ToUtf32Iterator m_end;
};

} // namespace Qor::GP
