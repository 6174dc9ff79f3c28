#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform::foundation {

/// A URL as the pasteboard uses it: a checked text, and the path of a file URL.
class NSURL {
public:
    /// The URL of `text` when it is well-formed (only URL characters, every "%" followed by
    /// two hexadecimal digits, a scheme when there is a ":" before the first "/"); else nullopt.
    [[nodiscard]] static std::optional<NSURL> URLWithString(std::string_view text);
    /// The file URL of an absolute path ("file:///..." with the path percent-encoded); a
    /// relative path is taken from the current directory. Nullopt for an empty path or one
    /// holding a NUL byte.
    [[nodiscard]] static std::optional<NSURL> fileURLWithPath(std::string_view path);

    [[nodiscard]] const std::string& absoluteString() const { return m_text; }
    [[nodiscard]] bool isFileURL() const;
    /// The decoded path of a file URL on this host (no host, or "localhost"); nullopt for any
    /// other URL, and for a path that decodes to a NUL byte.
    [[nodiscard]] std::optional<std::string> fileSystemRepresentation() const;

private:
    explicit NSURL(std::string text) : m_text(std::move(text)) {}

    std::string m_text;
};

} // namespace platform::foundation
