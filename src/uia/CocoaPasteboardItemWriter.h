#pragma once

#include "platform/appkit/PasteboardWriting.h"

#include <optional>
#include <string>

namespace Qor::UIA {

/// Writes one dragged item: at most one text, one file URL and one item of an own type.
class CocoaPasteboardItemWriter final : public platform::appkit::PasteboardWriting {
public:
    using Bytes = platform::appkit::PasteboardBytes;

    /// Keeps `data` as the file URL, as the text (any of the three text types) or as the own
    /// data of `type`.
    void assignWritableData(Bytes data, const std::string& type);
    /// The data kept for `type`, or nullopt.
    [[nodiscard]] std::optional<Bytes> findWritableData(const std::string& type) const;

    /// The file URL type, UTF-16 text and the own type, for the data it holds, in that order.
    [[nodiscard]] std::vector<std::string> writableTypesForPasteboard(const platform::appkit::Pasteboard&) const override;
    [[nodiscard]] std::optional<Bytes> pasteboardPropertyListForType(const std::string& type) const override
    {
        return findWritableData(type);
    }

private:
    std::optional<Bytes> m_dataString;
    std::optional<Bytes> m_dataFileURL;
    std::optional<Bytes> m_dataInternal;
    std::string m_typeInternal;
};

} // namespace Qor::UIA
