#pragma once

#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/PasteboardDraggingItem.h"
#include "uia/ClipBoardFormat.h"

#include <memory>
#include <optional>
#include <vector>

namespace Qor::UIA {

/// Formats read from or written to a pasteboard, or the dragging items of a drag.
class ExchangeData {
public:
    struct IOContext {
        std::shared_ptr<platform::appkit::Pasteboard> pasteboard;
    };

    /// Over a given pasteboard (a drag's).
    explicit ExchangeData(const IOContext& context);
    /// With `toClipboard`, writes the format to the general pasteboard (emptied first);
    /// otherwise builds the dragging items of the format.
    ExchangeData(const ClipBoardFormat& format, bool toClipboard);

    [[nodiscard]] bool containsFormat(const ClipBoardFormatHandle& handle) const;
    /// Reads the format's items; false (format untouched) when the pasteboard has none it
    /// takes.
    bool getFormat(ClipBoardFormat& format) const;

    /// The pasteboard, or null (none given, or writing to the clipboard failed).
    [[nodiscard]] const std::shared_ptr<platform::appkit::Pasteboard>& pasteboard() const { return m_pPasteboard; }
    /// The dragging items, or null when there are none.
    [[nodiscard]] const std::vector<platform::appkit::PasteboardDraggingItem>* draggingItems() const
    {
        return m_draggingItems ? &*m_draggingItems : nullptr;
    }

private:
    void writeToClipboard(const ClipBoardFormat& format);
    void buildDraggingItems(const ClipBoardFormat& format);

    std::shared_ptr<platform::appkit::Pasteboard> m_pPasteboard;
    std::optional<std::vector<platform::appkit::PasteboardDraggingItem>> m_draggingItems;
};

} // namespace Qor::UIA
