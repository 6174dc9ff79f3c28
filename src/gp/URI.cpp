/*
 * Decodes form-style URI text in one pass: "%XX" escapes become their byte and "+" becomes a
 * space.
 */
#include "gp/URI.h"

#include "gp/DebugTrace.h"

#include <fmt/format.h>

namespace Qor::GP::util {

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string decodeURI(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%') {
            // An escape needs two more characters, so a "%" among the last two characters, or a
            // non-hex digit after it, fails the whole text.
            const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
            const int low = high >= 0 ? hexValue(text[i + 2]) : -1;
            if (low < 0) {
                const std::string message = fmt::format("Warning: could not decode URI {}", text);
                DebugTrace::printLine("decodeURI", message);
                return {};
            }
            // "%2F" gives 2 × 16 + 15 = 47, the byte '/'; skipping two more positions moves past
            // both digits.
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else if (c == '+') {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace Qor::GP::util
