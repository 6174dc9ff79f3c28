/*
 * Holds one dragged item's data in three slots chosen by type: file URL, text and one own type.
 * assignWritableData fills a slot, writableTypesForPasteboard advertises the filled ones, and the
 * pasteboard reads them back through findWritableData.
 */
#include "uia/CocoaPasteboardItemWriter.h"

#include "platform/appkit/Pasteboard.h"

namespace Qor::UIA {

namespace Types = platform::appkit::PasteboardTypes;

namespace {

bool isTextType(const std::string& type)
{
    return type == Types::kUTF16PlainText || type == Types::kUTF8PlainText || type == Types::kPlainText;
}

} // namespace

void CocoaPasteboardItemWriter::assignWritableData(Bytes data, const std::string& type)
{
    if (type == Types::kFileURL) {
        m_dataFileURL = std::move(data);
    } else if (isTextType(type)) {
        // All three text types share this slot, so the last text assigned wins, whatever its type.
        m_dataString = std::move(data);
    } else {
        m_dataInternal = std::move(data);
        m_typeInternal = type;
    }
}

std::optional<CocoaPasteboardItemWriter::Bytes> CocoaPasteboardItemWriter::findWritableData(const std::string& type) const
{
    if (type == Types::kFileURL)
        return m_dataFileURL;
    if (isTextType(type))
        return m_dataString;
    if (!m_typeInternal.empty() && type == m_typeInternal)
        return m_dataInternal;
    return std::nullopt;
}

std::vector<std::string> CocoaPasteboardItemWriter::writableTypesForPasteboard(const platform::appkit::Pasteboard&) const
{
    std::vector<std::string> types;
    if (m_dataFileURL)
        types.emplace_back(Types::kFileURL);
    if (m_dataString)
        types.emplace_back(Types::kUTF16PlainText);
    // An own type is advertised only when it has a non-empty name, matching the check in
    // findWritableData.
    if (m_dataInternal && !m_typeInternal.empty())
        types.push_back(m_typeInternal);
    return types;
}

} // namespace Qor::UIA
