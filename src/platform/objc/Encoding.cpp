/*
 * Strips digits and the qualifier letters r, n, N, o, O, R and V from an encoding, so "v24@0:8@16"
 * becomes "v@:@"; all other characters keep their order.
 */
#include "platform/objc/Encoding.h"

namespace platform::objc {

std::string normalizedEncoding(std::string_view types)
{
    std::string out;
    out.reserve(types.size());
    for (char c : types) {
        const bool digit = c >= '0' && c <= '9';
        const bool qualifier = std::string_view("rnNoORV").find(c) != std::string_view::npos;
        if (!digit && !qualifier)
            out += c;
    }
    return out;
}

} // namespace platform::objc
