/*
 * Maps clipboard format names to pasteboard type strings, and type strings back to flavours. The
 * two standard name constants become the platform's UTF-16 plain-text and file URL types; any
 * other name becomes its own ASCII text. flavorFromFormatType classifies a type as text, file
 * list, one of the system's own "tarvil." types or unsupported.
 */
#include "uia/ClipBoardFormatHandle.h"

#include "platform/appkit/Pasteboard.h"

namespace Qor::UIA {

namespace Types = platform::appkit::PasteboardTypes;

const char* const ClipBoardFormatHandle::s_StdTextFormat = "tarvil.unicodetext";
const char* const ClipBoardFormatHandle::s_StdFileListFormat = "tarvil.filelist";
const char* const ClipBoardFormatHandle::s_StdFormatPrefix = "tarvil.";

const GP::CFString s_stdFormatPrefix{GP::CharSequence<char>(ClipBoardFormatHandle::s_StdFormatPrefix)};

namespace {

// The type of a name read as ASCII: other bytes are not kept.
std::string asciiType(const char* name)
{
    std::string type;
    // A null name gives an empty type. "café" in UTF-8 gives "caf", because both bytes of é are
    // 0x80 or above.
    for (const char* p = name; p && *p; ++p)
        if (static_cast<unsigned char>(*p) < 0x80)
            type += *p;
    return type;
}

} // namespace

ClipBoardFormatHandle::ClipBoardFormatHandle(const char* name)
{
    // Compares pointers, not text, so only the constants themselves match. A copied
    // "tarvil.unicodetext" keeps that text as its type.
    if (name == s_StdTextFormat)
        m_type = Types::kUTF16PlainText;
    else if (name == s_StdFileListFormat)
        m_type = Types::kFileURL;
    else
        m_type = asciiType(name);
}

const ClipBoardFormatHandle& ClipBoardFormatHandle::stdText()
{
    // Allocated once and never freed, so the reference stays valid even during static destruction.
    static const ClipBoardFormatHandle* s_pHandle = new ClipBoardFormatHandle(s_StdTextFormat);
    return *s_pHandle;
}

const ClipBoardFormatHandle& ClipBoardFormatHandle::stdFileList()
{
    static const ClipBoardFormatHandle* s_pHandle = new ClipBoardFormatHandle(s_StdFileListFormat);
    return *s_pHandle;
}

eClipBoardFlavor flavorFromFormatType(const std::string& type)
{
    if (type == Types::kUTF16PlainText)
        return eClipBoardFlavorText;
    if (type == Types::kFileURL)
        return eClipBoardFlavorFileList;
    // Tested after the platform types, so those win. Any other type starting with "tarvil.", such
    // as a copied standard name, counts as own.
    if (type.starts_with(ClipBoardFormatHandle::s_StdFormatPrefix))
        return eClipBoardFlavorOwn;
    return eClipBoardFlavorNone;
}

eClipBoardFlavor flavorFromFormatHandle(const ClipBoardFormatHandle& handle)
{
    return flavorFromFormatType(handle.type());
}

} // namespace Qor::UIA
