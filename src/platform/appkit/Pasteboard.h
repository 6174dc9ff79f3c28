#pragma once

#include "platform/appkit/PasteboardItem.h"
#include "platform/appkit/PasteboardWriting.h"
#include "platform/foundation/NSURL.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

namespace platform::appkit {

/// The uniform type identifiers of the standard pasteboard types.
namespace PasteboardTypes {
inline constexpr const char* kUTF16PlainText = "public.utf16-plain-text";
inline constexpr const char* kUTF8PlainText = "public.utf8-plain-text";
inline constexpr const char* kPlainText = "public.plain-text";
inline constexpr const char* kFileURL = "public.file-url";
} // namespace PasteboardTypes

/// True when data of `type` can be read as `wanted`: the same type, or a text type read as
/// plain text (UTF-16 and UTF-8 plain text conform to plain text).
[[nodiscard]] bool typeConformsTo(const std::string& type, const std::string& wanted);

/// An in-process pasteboard (NSPasteboard): the general one, which copy and paste use, or
/// one made for a drag. Items hold data by type; UTF-16 text is in host byte order.
/// X11 selections are not connected: other programs neither see nor fill it.
class Pasteboard {
public:
    /// What readObjectsForClasses may make of an item.
    enum class eReadClass : std::uint8_t { String, URL, Item };
    using ReadObject = std::variant<std::u16string, foundation::NSURL, std::shared_ptr<const PasteboardItem>>;
    /// Items to write: ready items, or writers asked for their types and data.
    using WriteObject = std::variant<std::shared_ptr<PasteboardItem>, std::shared_ptr<PasteboardWriting>>;

    Pasteboard() = default;
    Pasteboard(const Pasteboard&) = delete;
    Pasteboard& operator=(const Pasteboard&) = delete;

    /// The process's general pasteboard.
    [[nodiscard]] static const std::shared_ptr<Pasteboard>& general();
    /// A new, empty pasteboard of a drag.
    [[nodiscard]] static std::shared_ptr<Pasteboard> createForDrag();

    /// Removes every item; returns the new change count.
    std::int64_t clearContents();
    /// Appends the objects as items; false (and nothing written) when an object offers no
    /// data.
    bool writeObjects(const std::vector<WriteObject>& objects);

    /// True when some item has data of a type that conforms to one of `types`.
    [[nodiscard]] bool canReadItemWithDataConformingToTypes(const std::vector<std::string>& types) const;
    /// For each item, in order, an object of the first class in `classes` it can give: a
    /// string from its UTF-16, UTF-8 or plain text; a URL from its well-formed file URL text;
    /// or the item itself. Items that give none are left out.
    [[nodiscard]] std::vector<ReadObject> readObjectsForClasses(const std::vector<eReadClass>& classes) const;

    [[nodiscard]] std::vector<std::shared_ptr<const PasteboardItem>> pasteboardItems() const;
    [[nodiscard]] std::int64_t changeCount() const;

private:
    mutable std::mutex m_mtx;
    std::vector<std::shared_ptr<const PasteboardItem>> m_items;
    std::int64_t m_nChangeCount = 0;
};

} // namespace platform::appkit
