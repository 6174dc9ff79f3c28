#pragma once

#include <boost/format.hpp>

#include <string>

namespace Qor::GP::DETAIL {

/// Feeds the arguments into the format ("%1%" or printf-style directives). A missing argument
/// prints as nothing and a surplus one is ignored; nothing is thrown for either.
template <class CharT>
struct FormatApply {
    template <class... A>
    static std::basic_string<CharT> apply(boost::basic_format<CharT> format, const A&... arguments)
    {
        format.exceptions(boost::io::all_error_bits & ~(boost::io::too_many_args_bit | boost::io::too_few_args_bit));
        try {
            (format % ... % arguments);
            return format.str();
        } catch (const boost::io::format_error&) {
            return {};
        }
    }
};

/// One argument fed into a format given as text; a malformed format gives the text itself.
template <class CharT, class T>
std::basic_string<CharT> BasicFormat(const CharT* format, const T& argument)
{
    if (!format)
        return {};
    try {
        return FormatApply<CharT>::apply(boost::basic_format<CharT>(format), argument);
    } catch (const boost::io::format_error&) {
        return format;
    }
}

} // namespace Qor::GP::DETAIL
