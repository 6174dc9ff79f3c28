#pragma once

#include "gp/CharSequence.h"

#include <boost/locale/utf.hpp>

#include <string>

namespace Qor::GP {

/// The code point at p, advancing p (p != end). An illegal or incomplete sequence gives
/// `illegal`, and p then stands at the first unit after it that does not continue it, so the
/// valid text around it is kept whole.
template <class C>
boost::locale::utf::code_point decodeSkippingInvalid(const C*& p, const C* end)
{
    using Traits = boost::locale::utf::utf_traits<C>;
    const C* start = p;
    const boost::locale::utf::code_point c = Traits::decode(p, end);
    if (c != boost::locale::utf::illegal && c != boost::locale::utf::incomplete)
        return c;
    p = start + 1;
    while (p != end && Traits::is_trail(*p))
        ++p;
    return boost::locale::utf::illegal;
}

namespace details {

/// Converts between UTF forms, dropping every illegal or incomplete sequence.
template <class To, class From, bool Filter>
struct utf_to_utf {
    static std::basic_string<To> apply(const From* begin, const From* end)
    {
        std::basic_string<To> out;
        out.reserve(static_cast<std::size_t>(end - begin));
        auto inserter = std::back_inserter(out);
        const From* p = begin;
        while (p != end) {
            const boost::locale::utf::code_point c = decodeSkippingInvalid(p, end);
            if (c != boost::locale::utf::illegal)
                boost::locale::utf::utf_traits<To>::encode(c, inserter);
        }
        return out;
    }
    static std::basic_string<To> apply(const std::basic_string<From>& text)
    {
        return apply(text.data(), text.data() + text.size());
    }
};

} // namespace details

/// A UTF-16 text that owns its units and shows them as a character sequence for as long as
/// it lives.
template <class Unit>
class OwnedCharSequence {
public:
    explicit OwnedCharSequence(std::basic_string<Unit> units) : m_units(std::move(units)) {}
    [[nodiscard]] CharSequence<Unit> sequence() const { return {m_units.data(), m_units.size()}; }
    [[nodiscard]] const Unit* data() const { return m_units.data(); }
    [[nodiscard]] std::size_t length() const { return m_units.size(); }

private:
    std::basic_string<Unit> m_units;
};

/// The UTF-16 units of a UTF-8 text, owned by the result.
template <class To, class From>
OwnedCharSequence<To> utf_to_utf_chseqref(const std::basic_string<From>& text)
{
    return OwnedCharSequence<To>(details::utf_to_utf<To, From, true>::apply(text));
}

} // namespace Qor::GP
