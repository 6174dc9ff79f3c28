/*
 * Implements an in-process pasteboard whose items are held as shared read-only items behind a
 * mutex, with a change count that goes up on each clear and each successful write. Writes build
 * every item first and append them all under the lock in one step. Reads take a copy of the item
 * list and turn each item into a string, a file URL or the item itself. Type conformance lets
 * UTF-16 and UTF-8 text answer a request for plain text.
 */
#include "platform/appkit/Pasteboard.h"

#include <boost/locale/encoding_utf.hpp>

#include <cstring>
#include <optional>

namespace platform::appkit {

namespace {

std::string textOf(const PasteboardBytes& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

std::optional<std::u16string> stringOf(const PasteboardItem& item)
{
    if (const PasteboardBytes* utf16 = item.dataForType(PasteboardTypes::kUTF16PlainText)) {
        // The bytes are taken as host-order UTF-16 units; an odd trailing byte is dropped, so 5
        // bytes give 2 units.
        std::u16string units(utf16->size() / 2, u'\0');
        std::memcpy(units.data(), utf16->data(), units.size() * 2);
        return units;
    }
    // UTF-8 and plain text are both decoded as UTF-8, and invalid sequences are skipped rather
    // than failing the read.
    for (const char* type : {PasteboardTypes::kUTF8PlainText, PasteboardTypes::kPlainText})
        if (const PasteboardBytes* utf8 = item.dataForType(type))
            return boost::locale::conv::utf_to_utf<char16_t>(textOf(*utf8), boost::locale::conv::skip);
    return std::nullopt;
}

std::optional<foundation::NSURL> urlOf(const PasteboardItem& item)
{
    const PasteboardBytes* data = item.dataForType(PasteboardTypes::kFileURL);
    if (!data)
        return std::nullopt;
    auto url = foundation::NSURL::URLWithString(textOf(*data));
    // Text that does not parse, or that parses to a URL that is not a file URL, gives no URL.
    if (!url || !url->isFileURL())
        return std::nullopt;
    return url;
}

} // namespace

bool typeConformsTo(const std::string& type, const std::string& wanted)
{
    if (type == wanted)
        return true;
    return wanted == PasteboardTypes::kPlainText &&
           (type == PasteboardTypes::kUTF16PlainText || type == PasteboardTypes::kUTF8PlainText);
}

const std::shared_ptr<Pasteboard>& Pasteboard::general()
{
    // A function-local static, so it is built once and every caller gets the same pasteboard.
    static const std::shared_ptr<Pasteboard> s_pGeneral = std::make_shared<Pasteboard>();
    return s_pGeneral;
}

std::shared_ptr<Pasteboard> Pasteboard::createForDrag()
{
    return std::make_shared<Pasteboard>();
}

std::int64_t Pasteboard::clearContents()
{
    std::lock_guard lock(m_mtx);
    m_items.clear();
    return ++m_nChangeCount;
}

bool Pasteboard::writeObjects(const std::vector<WriteObject>& objects)
{
    std::vector<std::shared_ptr<const PasteboardItem>> items;
    for (const WriteObject& object : objects) {
        if (const auto* ready = std::get_if<std::shared_ptr<PasteboardItem>>(&object)) {
            // Returning here, before the lock, leaves the pasteboard unchanged, so a failing
            // object in the middle writes none of the objects.
            if (!*ready || (*ready)->types().empty())
                return false;
            // The caller's item is copied into a read-only item, so later changes to the caller's
            // item do not reach the pasteboard.
            items.push_back(std::make_shared<const PasteboardItem>(**ready));
            continue;
        }
        const auto& writer = std::get<std::shared_ptr<PasteboardWriting>>(object);
        if (!writer)
            return false;
        auto item = std::make_shared<PasteboardItem>();
        for (const std::string& type : writer->writableTypesForPasteboard(*this))
            if (auto data = writer->pasteboardPropertyListForType(type))
                item->setDataForType(std::move(*data), type);
        if (item->types().empty())
            return false;
        items.push_back(std::move(item));
    }
    // The lock is taken only for the append, so writer callbacks run without holding it.
    std::lock_guard lock(m_mtx);
    m_items.insert(m_items.end(), items.begin(), items.end());
    // One write bumps the count once, however many items it adds.
    ++m_nChangeCount;
    return true;
}

bool Pasteboard::canReadItemWithDataConformingToTypes(const std::vector<std::string>& types) const
{
    for (const auto& item : pasteboardItems())
        for (const std::string& type : item->types())
            for (const std::string& wanted : types)
                if (typeConformsTo(type, wanted))
                    return true;
    return false;
}

std::vector<Pasteboard::ReadObject> Pasteboard::readObjectsForClasses(const std::vector<eReadClass>& classes) const
{
    std::vector<ReadObject> objects;
    for (const auto& item : pasteboardItems()) {
        // Classes are tried in the order given. With {URL, String} and an item holding only text,
        // URL fails and String gives the text. Item always succeeds, so any classes after it are
        // never tried.
        for (const eReadClass readClass : classes) {
            if (readClass == eReadClass::String) {
                if (auto text = stringOf(*item)) {
                    objects.emplace_back(std::move(*text));
                    break;
                }
            } else if (readClass == eReadClass::URL) {
                if (auto url = urlOf(*item)) {
                    objects.emplace_back(std::move(*url));
                    break;
                }
            } else {
                objects.emplace_back(item);
                break;
            }
        }
    }
    return objects;
}

std::vector<std::shared_ptr<const PasteboardItem>> Pasteboard::pasteboardItems() const
{
    std::lock_guard lock(m_mtx);
    return m_items;
}

std::int64_t Pasteboard::changeCount() const
{
    std::lock_guard lock(m_mtx);
    return m_nChangeCount;
}

} // namespace platform::appkit
