/*
 * Reads integers and floats from a character range that needs no null terminator. Each reader
 * scans with its own loop, checks the range while it accumulates, and moves first only on success.
 * readFloat first marks out the longest mantissa and exponent itself, then hands exactly that span
 * to from_chars. When the result is out of range, the written digits decide whether the number is
 * too large or too small.
 */
#include "pxl/StyleNumberReader.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <system_error>

namespace Qor::PXL {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

const char* skipDigits(const char* p, const char* last)
{
    while (p != last && isDigit(*p))
        ++p;
    return p;
}

/// Whether the text at p begins with the lower-case word, in any case.
bool startsWithNoCase(const char* p, const char* last, const char* word)
{
    // The word is lower case; OR with 0x20 folds ASCII capitals to lower case, so «NaN» and «INF»
    // match.
    for (; *word; ++word, ++p) {
        if (p == last || (*p | 0x20) != *word)
            return false;
    }
    return true;
}

/// True when a number whose conversion left the float range lies above it: the decimal
/// exponent of its first significant digit, with the written exponent, is not negative.
bool isAboveRange(const char* mantissa, const char* mantissaEnd, const char* exponent, const char* last)
{
    std::int64_t position = 0; // of the first significant digit, 0 for the units
    const char* dot = std::find(mantissa, mantissaEnd, '.');
    const char* p = mantissa;
    // Skips leading zeros and the dot up to the first significant digit.
    while (p != mantissaEnd && (*p == '0' || *p == '.'))
        ++p;
    // position is that digit's power of ten: «123.4» gives 3 - 0 - 1 = 2; in «0.005» the 5 is
    // three past the dot, giving -3; without a dot, dot is mantissaEnd.
    if (p < dot)
        position = dot - p - 1;
    else
        position = dot - p; // negative: inside the fraction
    std::int64_t written = 0;
    if (exponent != last) {
        const char* e = exponent + 1;
        const bool negative = e != last && *e == '-';
        if (e != last && (*e == '+' || *e == '-'))
            ++e;
        for (; e != last && isDigit(*e); ++e)
            written = std::min<std::int64_t>(written * 10 + (*e - '0'), 1'000'000'000);
        if (negative)
            written = -written;
    }
    // «1e40» gives 0 + 40, above the range, so it is refused; «1e-50» gives -50, below it, so it
    // reads as 0.
    return position + written >= 0;
}

} // namespace

bool StyleNumberReader::readInt(const char*& first, const char* last, std::int32_t& value)
{
    const char* p = first;
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    const char* digits = p;
    std::int64_t magnitude = 0;
    // The limit is 2147483648 for a negative number and 2147483647 otherwise, so the smallest
    // int32 still reads; testing after each digit keeps the 64-bit sum small.
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
                                        : std::numeric_limits<std::int32_t>::max();
    for (; p != last && isDigit(*p); ++p) {
        magnitude = magnitude * 10 + (*p - '0');
        if (magnitude > limit)
            return false;
    }
    // A lone sign, or no digit at all, fails and leaves first unchanged.
    if (p == digits)
        return false;
    value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
    first = p;
    return true;
}

bool StyleNumberReader::readUInt(const char*& first, const char* last, std::uint32_t& value)
{
    const char* p = first;
    std::uint64_t number = 0;
    for (; p != last && isDigit(*p); ++p) {
        number = number * 10 + static_cast<std::uint64_t>(*p - '0');
        if (number > std::numeric_limits<std::uint32_t>::max())
            return false;
    }
    if (p == first)
        return false;
    value = static_cast<std::uint32_t>(number);
    first = p;
    return true;
}

bool StyleNumberReader::readFloat(const char*& first, const char* last, float& value)
{
    const char* p = first;
    bool negative = false;
    if (p != last && (*p == '+' || *p == '-')) {
        negative = *p == '-';
        ++p;
    }
    if (startsWithNoCase(p, last, "nan")) {
        // The "(...)" form would swallow anything up to the next ")", line ends included.
        if (p + 3 != last && p[3] == '(')
            return false;
        value = std::numeric_limits<float>::quiet_NaN();
        first = p + 3;
        return true;
    }
    if (startsWithNoCase(p, last, "inf")) {
        // «infinity» is taken whole when it is present, otherwise only «inf»; the sign read above
        // applies to it.
        const char* end = startsWithNoCase(p, last, "infinity") ? p + 8 : p + 3;
        value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        first = end;
        return true;
    }
    const char* mantissa = p;
    const char* integerEnd = skipDigits(p, last);
    const char* end = integerEnd;
    bool fraction = false;
    // The dot joins the mantissa only next to a digit: «5.» and «.5» read, while a lone «.» fails
    // below.
    if (end != last && *end == '.') {
        const char* fractionEnd = skipDigits(end + 1, last);
        fraction = fractionEnd != end + 1;
        if (integerEnd != mantissa || fraction)
            end = fractionEnd;
    }
    if (integerEnd == mantissa && !fraction)
        return false;
    const char* mantissaEnd = end;
    const char* exponent = last;
    // The exponent counts only with at least one digit; otherwise end stays before the «e», so
    // «1e» and «1e+» read 1.
    if (end != last && (*end == 'e' || *end == 'E')) {
        const char* e = end + 1;
        if (e != last && (*e == '+' || *e == '-'))
            ++e;
        const char* exponentEnd = skipDigits(e, last);
        if (exponentEnd != e) {
            exponent = end;
            end = exponentEnd;
        }
    }
    float magnitude = 0;
    // Exactly [mantissa, end) is parsed; the sign was taken off above, because from_chars does not
    // accept a leading plus.
    const auto [stop, error] = std::from_chars(mantissa, end, magnitude, std::chars_format::general);
    if (error == std::errc::result_out_of_range) {
        if (isAboveRange(mantissa, mantissaEnd, exponent, last))
            return false;
        magnitude = 0; // below the smallest denormal
    } else if (error != std::errc() || stop != end) {
        return false;
    }
    value = negative ? -magnitude : magnitude;
    first = end;
    return true;
}

} // namespace Qor::PXL
