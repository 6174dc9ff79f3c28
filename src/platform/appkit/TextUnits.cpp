/*
 * Converts between UTF-16 code units and UTF-8 bytes one code point at a time; appendUtf8 writes
 * the UTF-8 form of each point that either direction produces. Any input that does not form a
 * valid scalar value is replaced by U+FFFD, so neither direction ever fails.
 */
#include "platform/appkit/TextUnits.h"

namespace platform::appkit {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Emits one to four bytes using the standard UTF-8 length ranges; for example, U+00E9 becomes 0xC3
// 0xA9. Callers only pass values up to U+10FFFF.
void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

} // namespace

std::string utf8FromUnits(std::u16string_view units)
{
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high surrogate followed by a low one combines into a single point and consumes both
        // units; for example, 0xD83D 0xDE00 gives 0x1F600. Any other surrogate stands alone and
        // becomes U+FFFD.
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
            c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(units[++i]) - 0xDC00);
        else if (c >= 0xD800 && c < 0xE000)
            c = kReplacement;
        appendUtf8(out, c);
    }
    return out;
}

std::u16string unitsFromUtf8(std::string_view text)
{
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The number of continuation bytes the lead byte announces, or -1 for a stray continuation
        // byte or an invalid lead.
        const int extra = lead < 0x80 ? 0 : (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
        char32_t c = extra == 0 ? lead : extra == 1 ? (lead & 0x1F) : extra == 2 ? (lead & 0x0F) : (lead & 0x07);
        // Also fails when the sequence would run past the end of the text.
        bool ok = extra >= 0 && i + std::size_t(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + std::size_t(k)]);
            ok = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        static constexpr char32_t kMin[] = {0, 0x80, 0x800, 0x10000};
        if (extra < 0) {
            out += char16_t(kReplacement);
            ++i;
            continue;
        }
        // Rejects overlong forms (a point below the smallest one for its length, such as 0xC0
        // 0x80), points past U+10FFFF and encoded surrogates. Only the lead byte is skipped, so
        // the bytes after it are decoded again on their own.
        if (!ok || c < kMin[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) {
            out += char16_t(kReplacement);
            ++i;
            continue;
        }
        i += std::size_t(extra) + 1;
        // Points above U+FFFF are split into a surrogate pair.
        if (c >= 0x10000) {
            c -= 0x10000;
            out += char16_t(0xD800 + (c >> 10));
            out += char16_t(0xDC00 + (c & 0x3FF));
        } else {
            out += char16_t(c);
        }
    }
    return out;
}

} // namespace platform::appkit
