#pragma once

#include "uia/ClipBoardFormat.h"

#include <string>
#include <vector>

namespace Qor::UIA {

/// A list of file-system paths (UTF-8), one file URL per item.
class FileListClipBoardFormat : public ClipBoardFormat {
public:
    FileListClipBoardFormat();

    bool readFromContext(IOContext&) override { return false; }
    /// One file URL text (UTF-8, no terminator) per path.
    bool writeToContext(IOContext& context) const override;
    [[nodiscard]] bool canAddItemsFromDataBytes() const override { return true; }
    /// The bytes are a URL text; its path is added when its decoded form is UTF-8 and it is
    /// a file URL. False when no path was added.
    bool addItemFromDataBytes(const void* bytes, std::size_t size) override;
    [[nodiscard]] bool supportsMultipleItems() const override { return true; }
    void reserveItems(std::size_t count) override { items.reserve(count); }

    std::vector<std::string> items;
};

} // namespace Qor::UIA
