#pragma once

#include "gp/CharSequence.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Qor::GP {

/// Shortens a UTF-8 text to a width by one of ten modes. It knows nothing of fonts: the caller
/// hands in the two measures. Input with invalid UTF-8 is cleaned first, so no mode throws on it.
class StringCropper {
public:
    enum eCropMode : std::int32_t {
        eCropNone = 0,
        eCropAppend = 1,
        eCropPrepend = 2,
        eCropPath = 3,
        eCropPathWithAliases = 4,
        eCropShrink = 5,
        eCropShrink2 = 6,
        eCropShrink3 = 7,
        eCropMiddle = 8,
        eCropMiddle2 = 9,
    };

    /// Longer keys first; equal lengths in ascending byte order; the empty key last.
    struct AbbreviationCompare {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    /// The width of a NUL-terminated UTF-8 text.
    using WidthOf = std::function<int(const char* text)>;
    /// The bytes at the start of the text whose characters fit entirely within `width`.
    using CharPos = std::function<int(const char* text, int width)>;

    StringCropper() = default;

    std::int32_t cropMode = eCropNone;
    std::string insertText;
    std::map<std::string, std::string, AbbreviationCompare> abbreviations;

    [[nodiscard]] std::string cropString(const CharSequence<char>& text, int maxWidth, const WidthOf& widthOf,
                                         const CharPos& charPos) const;

    // The modes, each on valid UTF-8 text.
    [[nodiscard]] std::string cropStringAppend(const std::string& text, const WidthOf& widthOf,
                                               const CharPos& charPos, int maxWidth) const;
    [[nodiscard]] std::string cropStringPrepend(const std::string& text, const WidthOf& widthOf,
                                                const CharPos& charPos, int maxWidth) const;
    [[nodiscard]] std::string cropStringPath(const std::string& text, const WidthOf& widthOf,
                                             const CharPos& charPos, int maxWidth) const;
    [[nodiscard]] std::string cropStringShrink(const std::string& text, const WidthOf& widthOf,
                                               const CharPos& charPos, int maxWidth) const;
    [[nodiscard]] std::string cropStringShrink2(const std::string& text, const WidthOf& widthOf,
                                                const CharPos& charPos, int maxWidth) const;
    [[nodiscard]] std::string cropStringShrink3(const std::string& text, const WidthOf& widthOf,
                                                const CharPos& charPos, int maxWidth) const;
    [[nodiscard]] std::string cropStringMiddle(const std::string& text, const WidthOf& widthOf,
                                               const CharPos& charPos, int maxWidth) const;
    [[nodiscard]] std::string cropStringMiddle2(const std::string& text, const WidthOf& widthOf,
                                                const CharPos& charPos, int maxWidth) const;
};

} // namespace Qor::GP
