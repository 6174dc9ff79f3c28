/*
 * Builds and frees the reference-counted strings. create keeps a text in eight bits when every
 * unit is below 0x80. release frees the string when its last reference goes. getCharacters widens
 * either form back to UTF-16 units.
 */
#include "platform/cf/String.h"

#include <algorithm>

namespace platform::cf {

const String* String::create(const char16_t* units, std::size_t count)
{
    auto* string = new String();
    if (!units)
        count = 0;
    // A null or empty input passes this test, so it is stored narrow with length 0.
    const bool ascii = std::all_of(units, units + count, [](char16_t u) { return u < 0x80; });
    string->m_bNarrow = ascii;
    if (ascii)
        string->m_narrow.assign(units, units + count);
    else
        string->m_wide.assign(units, count);
    return string;
}

void String::release() const
{
    // The count before the decrement is 1 only for the last reference, so exactly one caller
    // deletes.
    if (m_refs.fetch_sub(1, std::memory_order_acq_rel) == 1)
        delete this;
}

void String::getCharacters(std::size_t start, std::size_t count, char16_t* out) const
{
    if (m_bNarrow)
        std::copy_n(m_narrow.begin() + static_cast<std::ptrdiff_t>(start), count, out);
    else
        std::copy_n(m_wide.begin() + static_cast<std::ptrdiff_t>(start), count, out);
}

} // namespace platform::cf
