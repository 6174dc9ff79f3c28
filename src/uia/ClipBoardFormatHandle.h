#pragma once

#include "gp/CFString.h"

#include <cstdint>
#include <string>

namespace Qor::UIA {

/// What the pasteboard code can do with a type.
enum eClipBoardFlavor : std::int32_t {
    eClipBoardFlavorNone = 0, ///< not supported
    eClipBoardFlavorText = 1,
    eClipBoardFlavorFileList = 2,
    eClipBoardFlavorOwn = 3, ///< one of this system's own types
};

/// The pasteboard type of a clipboard format name.
class ClipBoardFormatHandle {
public:
    static const char* const s_StdTextFormat;     ///< "tarvil.unicodetext"
    static const char* const s_StdFileListFormat; ///< "tarvil.filelist"
    static const char* const s_StdFormatPrefix;   ///< "tarvil."

    /// The very constants s_StdTextFormat and s_StdFileListFormat (the same pointers) map to
    /// UTF-16 plain text and file URL; any other name, even of equal text, is its own type.
    explicit ClipBoardFormatHandle(const char* name);

    [[nodiscard]] const std::string& type() const { return m_type; }

    /// The handles of the standard names, made on first use.
    [[nodiscard]] static const ClipBoardFormatHandle& stdText();
    [[nodiscard]] static const ClipBoardFormatHandle& stdFileList();

private:
    std::string m_type;
};

/// The prefix of the system's own types as a string object.
extern const GP::CFString s_stdFormatPrefix;

[[nodiscard]] eClipBoardFlavor flavorFromFormatType(const std::string& type);
[[nodiscard]] eClipBoardFlavor flavorFromFormatHandle(const ClipBoardFormatHandle& handle);

} // namespace Qor::UIA
