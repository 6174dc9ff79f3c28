/*
 * Makes random version-4 UUIDs and prints them as 36-character lower-case hexadecimal.
 */
#include "gp/UUID.h"

#include <boost/uuid/random_generator.hpp>
#include <boost/uuid/uuid.hpp>

#include <algorithm>

namespace Qor::GP {

UUID UUID::generateRandom()
{
    // boost's generator reads the system's random source and sets the version and variant bits.
    thread_local boost::uuids::random_generator s_generator;
    const boost::uuids::uuid value = s_generator();
    UUID uuid;
    std::copy(value.begin(), value.end(), uuid.m_bytes.begin());
    // Forces the version nibble to 4 and, on the next line, the variant bits to binary 10,
    // whatever the generator returned.
    uuid.m_bytes[6] = static_cast<std::uint8_t>((uuid.m_bytes[6] & 0x0F) | 0x40);
    uuid.m_bytes[8] = static_cast<std::uint8_t>((uuid.m_bytes[8] & 0x3F) | 0x80);
    return uuid;
}

std::string UUID::toString() const
{
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        // A dash before bytes 4, 6, 8 and 10 gives the 8-4-4-4-12 grouping of 32 digits and 4
        // dashes.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kDigits[m_bytes[i] >> 4];
        text += kDigits[m_bytes[i] & 0x0F];
    }
    return text;
}

} // namespace Qor::GP
