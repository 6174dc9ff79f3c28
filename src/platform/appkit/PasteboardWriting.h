#pragma once

#include "platform/appkit/PasteboardItem.h"

#include <optional>
#include <string>
#include <vector>

namespace platform::appkit {

class Pasteboard;

/// An object that puts its data on a pasteboard (NSPasteboardWriting).
class PasteboardWriting {
public:
    virtual ~PasteboardWriting() = default;

    /// The types it offers, in order of preference.
    [[nodiscard]] virtual std::vector<std::string> writableTypesForPasteboard(const Pasteboard& pasteboard) const = 0;
    /// The data of one of those types; nullopt when it has none.
    [[nodiscard]] virtual std::optional<PasteboardBytes> pasteboardPropertyListForType(const std::string& type) const = 0;
};

} // namespace platform::appkit
