/*
 * Moves clipboard formats between the program and a pasteboard. One constructor reads from a given
 * pasteboard. The other either writes a format to the general pasteboard or turns it into dragging
 * items. Reading checks type conformance first, then picks read classes by flavour and passes each
 * object's bytes to the format's addItemFromDataBytes.
 */
#include "uia/ExchangeData.h"

#include "uia/CocoaPasteboardItemWriter.h"

#include <array>

namespace Qor::UIA {

using platform::appkit::Pasteboard;
namespace Types = platform::appkit::PasteboardTypes;

ExchangeData::ExchangeData(const IOContext& context) : m_pPasteboard(context.pasteboard) {}

ExchangeData::ExchangeData(const ClipBoardFormat& format, bool toClipboard)
{
    if (toClipboard)
        writeToClipboard(format);
    else
        buildDraggingItems(format);
}

void ExchangeData::writeToClipboard(const ClipBoardFormat& format)
{
    // The contents are cleared first so that types written earlier do not stay beside the new
    // data.
    m_pPasteboard = Pasteboard::general();
    m_pPasteboard->clearContents();
    std::vector<ClipBoardFormat::Bytes> data;
    ClipBoardFormat::IOContext context{&data};
    format.writeToContext(context);
    std::vector<Pasteboard::WriteObject> items;
    // The format writes one byte buffer per item, and each buffer becomes its own pasteboard item
    // under the format's type.
    for (auto& bytes : data) {
        auto item = std::make_shared<platform::appkit::PasteboardItem>();
        item->setDataForType(std::move(bytes), format.handle().type());
        items.emplace_back(std::move(item));
    }
    if (!m_pPasteboard->writeObjects(items))
        m_pPasteboard.reset();
}

void ExchangeData::buildDraggingItems(const ClipBoardFormat& format)
{
    // Slots by flavour: text, file list, own.
    std::array<std::vector<ClipBoardFormat::Bytes>, 3> slots;
    std::array<std::string, 3> slotTypes;
    const eClipBoardFlavor flavor = flavorFromFormatHandle(format.handle());
    if (flavor != eClipBoardFlavorNone) {
        // Only the slot of the format's own flavour is filled. A format whose flavour is None
        // fills no slot, so no dragging items are built.
        const auto slot = static_cast<std::size_t>(flavor - 1);
        ClipBoardFormat::IOContext context{&slots[slot]};
        format.writeToContext(context);
        slotTypes[slot] = format.handle().type();
    }
    // The item count is the longest slot, so a file list of three paths gives three dragging
    // items.
    std::size_t n = 0;
    for (const auto& slot : slots)
        n = std::max(n, slot.size());
    if (n == 0)
        return;
    m_draggingItems.emplace();
    for (std::size_t i = 0; i < n; ++i) {
        auto writer = std::make_shared<CocoaPasteboardItemWriter>();
        for (std::size_t s = 0; s < slots.size(); ++s)
            if (i < slots[s].size())
                writer->assignWritableData(std::move(slots[s][i]), slotTypes[s]);
        platform::appkit::PasteboardDraggingItem item(std::move(writer));
        // Every item gets the same small frame at the origin.
        item.setDraggingFrame({{0, 0}, {16, 8}});
        m_draggingItems->push_back(std::move(item));
    }
}

bool ExchangeData::containsFormat(const ClipBoardFormatHandle& handle) const
{
    if (!m_pPasteboard)
        return false;
    // Text accepts any of the three plain-text types, not only the format's own type.
    if (flavorFromFormatHandle(handle) == eClipBoardFlavorText)
        return m_pPasteboard->canReadItemWithDataConformingToTypes(
            {Types::kUTF16PlainText, Types::kUTF8PlainText, Types::kPlainText});
    return m_pPasteboard->canReadItemWithDataConformingToTypes({handle.type()});
}

bool ExchangeData::getFormat(ClipBoardFormat& format) const
{
    using eReadClass = Pasteboard::eReadClass;
    // Without a conforming item there is nothing to read, so the format is left untouched.
    if (!m_pPasteboard || !containsFormat(format.handle()))
        return false;
    const eClipBoardFlavor flavor = flavorFromFormatHandle(format.handle());
    std::vector<eReadClass> classes;
    switch (flavor) {
    case eClipBoardFlavorText:
        // The classes are listed in order of preference; Item serves as the fallback that reads
        // raw data by the format's type.
        classes = {eReadClass::String, eReadClass::Item};
        break;
    case eClipBoardFlavorFileList:
        classes = {eReadClass::URL, eReadClass::Item};
        break;
    case eClipBoardFlavorOwn:
        classes = {eReadClass::Item};
        break;
    default:
        return false;
    }
    const std::vector<Pasteboard::ReadObject> objects = m_pPasteboard->readObjectsForClasses(classes);
    if (objects.empty())
        return false;
    format.reserveItems(objects.size());
    bool added = false;
    for (const Pasteboard::ReadObject& object : objects) {
        // Only what the format took counts: refused or skipped bytes add nothing.
        if (const auto* text = std::get_if<std::u16string>(&object)) {
            // Empty strings are skipped. The byte count is doubled because each UTF-16 code unit
            // is two bytes.
            if (!text->empty())
                added |= format.addItemFromDataBytes(text->data(), text->size() * 2);
        } else if (const auto* url = std::get_if<platform::foundation::NSURL>(&object)) {
            // A URL is passed as its absolute string, without a terminator.
            const std::string& urlText = url->absoluteString();
            added |= format.addItemFromDataBytes(urlText.data(), urlText.size());
        } else {
            const auto& item = std::get<std::shared_ptr<const platform::appkit::PasteboardItem>>(object);
            if (const auto* data = item->dataForType(format.handle().type()))
                added |= format.addItemFromDataBytes(data->data(), data->size());
        }
        // A single-item format stops at the first item it accepts, while a multi-item format takes
        // every object.
        if (added && !format.supportsMultipleItems())
            break;
    }
    return added;
}

} // namespace Qor::UIA
