/*
 * Checks the drag pasteboard in three areas: which plain-text types conform to which, reading
 * stored items back as the first listed class each item can give, and writing from
 * PasteboardWriting objects. Each test creates its own pasteboard with createForDrag, writes items
 * made from byte strings or from a Writer, then reads them back.
 */
#include "platform/appkit/Pasteboard.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace platform::appkit;
using eReadClass = Pasteboard::eReadClass;

// Copies the string's characters byte for byte, so UTF-8 text stays as its encoded bytes.
PasteboardBytes bytesOf(const std::string& text)
{
    return PasteboardBytes(text.begin(), text.end());
}

std::shared_ptr<PasteboardItem> itemOf(const std::string& type, const std::string& data)
{
    auto item = std::make_shared<PasteboardItem>();
    item->setDataForType(bytesOf(data), type);
    return item;
}

// Offers the listed types and gives "data of <type>" for each of them, except x.none, for which it
// gives no data.
class Writer final : public PasteboardWriting {
public:
    std::vector<std::string> types;
    std::vector<std::string> writableTypesForPasteboard(const Pasteboard&) const override { return types; }
    std::optional<PasteboardBytes> pasteboardPropertyListForType(const std::string& type) const override
    {
        if (type == "x.none")
            return std::nullopt;
        return bytesOf("data of " + type);
    }
};

TEST(Pasteboard, TextTypesConformToPlainText)
{
    EXPECT_TRUE(typeConformsTo(PasteboardTypes::kUTF16PlainText, PasteboardTypes::kPlainText));
    EXPECT_TRUE(typeConformsTo(PasteboardTypes::kUTF8PlainText, PasteboardTypes::kPlainText));
    EXPECT_TRUE(typeConformsTo("tarvil.x", "tarvil.x"));
    // Conformance goes one way only: the generic plain-text type does not conform to the UTF-16
    // type, though every type conforms to itself.
    EXPECT_FALSE(typeConformsTo(PasteboardTypes::kPlainText, PasteboardTypes::kUTF16PlainText));
    EXPECT_FALSE(typeConformsTo(PasteboardTypes::kFileURL, PasteboardTypes::kPlainText));

    const auto pasteboard = Pasteboard::createForDrag();
    ASSERT_TRUE(pasteboard->writeObjects({itemOf(PasteboardTypes::kUTF8PlainText, "hi")}));
    // A UTF-8 item answers a query for generic plain text but not one for UTF-16 text, by the same
    // one-way rule.
    EXPECT_TRUE(pasteboard->canReadItemWithDataConformingToTypes({PasteboardTypes::kPlainText}));
    EXPECT_FALSE(pasteboard->canReadItemWithDataConformingToTypes({PasteboardTypes::kUTF16PlainText}));
}

TEST(Pasteboard, ObjectsAreReadAsTheFirstClassEachItemCanGive)
{
    const auto pasteboard = Pasteboard::createForDrag();
    ASSERT_TRUE(pasteboard->writeObjects({
        itemOf(PasteboardTypes::kUTF8PlainText, "gr\xC3\xBC\xC3\x9F"),
        itemOf(PasteboardTypes::kFileURL, "file:///tmp/x"),
        itemOf(PasteboardTypes::kFileURL, "not a url"),
        itemOf("tarvil.own", "own"),
    }));
    // Only the UTF-8 item can give a string; each two-byte sequence after "gr" becomes one UTF-16
    // unit.
    const auto strings = pasteboard->readObjectsForClasses({eReadClass::String});
    ASSERT_EQ(strings.size(), 1u);
    EXPECT_EQ(std::get<std::u16string>(strings[0]), u"gr\u00FC\u00DF");

    // With URL listed before Item, an item comes back as a URL when it can: the text item and the
    // malformed URL come back as items, and the valid file URL comes back as a URL.
    const auto urls = pasteboard->readObjectsForClasses({eReadClass::URL, eReadClass::Item});
    ASSERT_EQ(urls.size(), 4u);
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<const PasteboardItem>>(urls[0]));
    EXPECT_EQ(std::get<platform::foundation::NSURL>(urls[1]).absoluteString(), "file:///tmp/x");
    EXPECT_TRUE(std::holds_alternative<std::shared_ptr<const PasteboardItem>>(urls[2]));
}

TEST(Pasteboard, WritersGiveTheirTypesAndAWriterWithoutDataWritesNothing)
{
    const auto pasteboard = Pasteboard::createForDrag();
    auto writer = std::make_shared<Writer>();
    writer->types = {"a.one", "x.none", "a.two"};
    // Types for which the writer gives no data are dropped, so the one item lists a.one and a.two
    // in the order they were offered.
    ASSERT_TRUE(pasteboard->writeObjects({writer}));
    const auto items = pasteboard->pasteboardItems();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->types(), (std::vector<std::string>{"a.one", "a.two"}));
    EXPECT_EQ(*items[0]->dataForType("a.two"), bytesOf("data of a.two"));

    auto empty = std::make_shared<Writer>();
    empty->types = {"x.none"};
    // A writer that gives no data for any of its types makes the whole call return false;
    // afterwards the pasteboard still holds one item.
    EXPECT_FALSE(pasteboard->writeObjects({itemOf("b", "b"), empty}));
    EXPECT_EQ(pasteboard->pasteboardItems().size(), 1u);
    pasteboard->clearContents();
    EXPECT_TRUE(pasteboard->pasteboardItems().empty());
}

} // namespace
