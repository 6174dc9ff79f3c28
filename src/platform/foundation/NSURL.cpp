#include "platform/foundation/NSURL.h"

#include "platform/HexDigit.h"

#include <boost/filesystem/operations.hpp>

#include <cctype>

namespace platform::foundation {

namespace {

// The RFC 3986 unreserved set: letters, digits and "-._~".
bool isUnreserved(unsigned char c)
{
    return std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~';
}

// Characters fileURLWithPath writes literally: unreserved ones plus the sub-delimiters, "/", ":"
// and "@".
bool isPathCharacter(unsigned char c)
{
    return isUnreserved(c) || c == '/' || c == '!' || c == '$' || c == '&' || c == '\'' || c == '(' || c == ')' ||
           c == '*' || c == '+' || c == ',' || c == ';' || c == '=' || c == ':' || c == '@';
}

// Adds the query, fragment and bracket characters and "%", which the caller accepts only as the
// start of an escape.
bool isUrlCharacter(unsigned char c)
{
    return isPathCharacter(c) || c == '?' || c == '#' || c == '[' || c == ']' || c == '%';
}

// The prefix must be lowercase, since only the text side is lowered.
bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

std::optional<NSURL> NSURL::URLWithString(std::string_view text)
{
    if (text.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!isUrlCharacter(c))
            return std::nullopt;
        // "a%2" and "a%G1" are refused; "a%2F" passes.
        if (c == '%' && (i + 2 >= text.size() || hexDigitValue(text[i + 1]) < 0 || hexDigitValue(text[i + 2]) < 0))
            return std::nullopt;
    }
    const auto colon = text.find(':');
    // A colon counts as the end of a scheme only before the first "/", or anywhere if there is no
    // "/". So "1x:y" is refused, while "a/b:c" needs no scheme check.
    if (colon != std::string_view::npos && colon < text.find('/')) {
        if (colon == 0 || !std::isalpha(static_cast<unsigned char>(text[0])))
            return std::nullopt;
        for (std::size_t i = 1; i < colon; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (!std::isalnum(c) && c != '+' && c != '-' && c != '.')
                return std::nullopt;
        }
    }
    return NSURL(std::string(text));
}

std::optional<NSURL> NSURL::fileURLWithPath(std::string_view path)
{
    if (path.empty() || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::string absolute(path);
    // A relative path is joined onto the current directory; if that cannot be read, there is no
    // URL.
    if (absolute.front() != '/') {
        boost::system::error_code error;
        const boost::filesystem::path cwd = boost::filesystem::current_path(error);
        if (error)
            return std::nullopt;
        absolute = (cwd / absolute).string();
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string text = "file://";
    for (const char ch : absolute) {
        const auto c = static_cast<unsigned char>(ch);
        // Anything else, including "%" itself and bytes from 0x80 up, becomes an uppercase escape:
        // a space becomes "%20", and "%" becomes "%25".
        if (isPathCharacter(c)) {
            text += ch;
        } else {
            text += '%';
            text += kHex[c >> 4];
            text += kHex[c & 0xF];
        }
    }
    return NSURL(std::move(text));
}

bool NSURL::isFileURL() const
{
    return startsWithNoCase(m_text, "file:");
}

std::optional<std::string> NSURL::fileSystemRepresentation() const
{
    if (!isFileURL())
        return std::nullopt;
    // Skips the five characters of "file:".
    std::string_view rest = std::string_view(m_text).substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const auto slash = rest.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !(host.size() == 9 && startsWithNoCase(host, "localhost")))
            return std::nullopt;
        rest.remove_prefix(slash);
    }
    // An opaque form such as "file:x" has no absolute path and is refused.
    if (rest.empty() || rest.front() != '/')
        return std::nullopt;
    // Drop a query or fragment; then decode.
    rest = rest.substr(0, rest.find_first_of("?#"));
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // A truncated or non-hex escape makes the whole URL unusable as a path.
        if (i + 2 >= rest.size() || hexDigitValue(rest[i + 1]) < 0 || hexDigitValue(rest[i + 2]) < 0)
            return std::nullopt;
        const char decoded = static_cast<char>(hexDigitValue(rest[i + 1]) * 16 + hexDigitValue(rest[i + 2]));
        // "%00" is refused so the returned path never holds a NUL.
        if (decoded == '\0')
            return std::nullopt;
        path += decoded;
        i += 2;
    }
    return path;
}

} // namespace platform::foundation
