/*
 * Tests clipboard and drag exchange. They check that format handles map to pasteboard types and
 * flavours, that text, file-list and internal formats go onto a pasteboard and read back, and that
 * malformed or foreign data leaves a format unchanged. bytesOf turns UTF-16 units or narrow
 * strings into raw pasteboard bytes. pasteboardWith writes one item per type/data pair to a fresh
 * drag pasteboard, and dropped copies an ExchangeData's dragging items onto one, as a drag session
 * does. Reads go through an ExchangeData built from an IOContext holding such a pasteboard, while
 * ClipBoard::setFormat/getFormat use the general pasteboard.
 */
#include "uia/ClipBoard.h"
#include "uia/CocoaPasteboardItemWriter.h"
#include "uia/ExchangeData.h"
#include "uia/FileListClipBoardFormat.h"
#include "uia/InternalClipBoardFormat.h"
#include "uia/TextClipBoardFormat.h"

#include "gp/UUID.h"
#include "platform/appkit/Pasteboard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace Qor::UIA;
using platform::appkit::Pasteboard;
using platform::appkit::PasteboardBytes;
using platform::appkit::PasteboardItem;
namespace Types = platform::appkit::PasteboardTypes;

PasteboardBytes bytesOf(const std::u16string& units)
{
    // Each char16_t unit takes two bytes, copied in host byte order, so u"ab" gives four bytes and
    // no terminator.
    PasteboardBytes bytes(units.size() * 2);
    std::memcpy(bytes.data(), units.data(), bytes.size());
    return bytes;
}

PasteboardBytes bytesOf(const std::string& text)
{
    // One byte per char with no terminator, so UTF-8 text is taken byte for byte.
    return PasteboardBytes(text.begin(), text.end());
}

std::shared_ptr<Pasteboard> pasteboardWith(const std::vector<std::pair<std::string, PasteboardBytes>>& items)
{
    // A fresh pasteboard per call keeps the cases in a loop from seeing each other's items.
    auto pasteboard = Pasteboard::createForDrag();
    std::vector<Pasteboard::WriteObject> objects;
    // Each pair becomes its own item, so two pairs with the same type (as in the mixed file URL
    // case) give two items, not one overwritten item.
    for (const auto& [type, data] : items) {
        auto item = std::make_shared<PasteboardItem>();
        item->setDataForType(data, type);
        objects.emplace_back(item);
    }
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
    // returning void.
    EXPECT_TRUE(pasteboard->writeObjects(objects));
    return pasteboard;
}

/// Puts a drag's items on a drag pasteboard, as the drag session does.
std::shared_ptr<Pasteboard> dropped(const ExchangeData& drag)
{
    auto pasteboard = Pasteboard::createForDrag();
    std::vector<Pasteboard::WriteObject> writers;
    // A drag with no dragging items writes an empty list.
    if (drag.draggingItems())
        for (const auto& item : *drag.draggingItems())
            writers.emplace_back(item.item());
    EXPECT_TRUE(pasteboard->writeObjects(writers));
    return pasteboard;
}

// A raw-data format that writes nothing and reports size zero; it only counts readRawData calls,
// so a test can show a read never reached it.
class OtherFormat final : public RawDataClipBoardFormat {
public:
    explicit OtherFormat(const ClipBoardFormatHandle& handle) : RawDataClipBoardFormat(handle) {}
    // The comma operator counts the read and then answers true.
    bool readRawData(const void*, std::size_t) override { return reads += 1, true; }
    void writeRawData(void*) const override {}
    std::size_t getRawDataSize() const override { return 0; }
    int reads = 0;
};

TEST(ClipBoardFormatHandle, NamesMapToTypesAndFlavours)
{
    // A handle built from a separate copy of the standard text name. The table expects it to give
    // the own flavour, unlike stdText(), which gives the text flavour.
    const std::string copyOfTextName = ClipBoardFormatHandle::s_StdTextFormat;
    const ClipBoardFormatHandle copy(copyOfTextName.c_str());
    const ClipBoardFormatHandle other("com.other.type");
    struct tCase {
        const char* name;
        const ClipBoardFormatHandle& handle;
        std::string type;
        eClipBoardFlavor flavor;
    };
    const tCase cases[] = {
        {"text", ClipBoardFormatHandle::stdText(), Types::kUTF16PlainText, eClipBoardFlavorText},
        {"file list", ClipBoardFormatHandle::stdFileList(), Types::kFileURL, eClipBoardFlavorFileList},
        {"copy of the text name", copy, "tarvil.unicodetext", eClipBoardFlavorOwn},
        {"internal", InternalClipBoardFormat::FormatHandle(), InternalClipBoardFormat::FormatHandle().type(), eClipBoardFlavorOwn},
        {"other", other, "com.other.type", eClipBoardFlavorNone},
    };
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.handle.type(), c.type);
        EXPECT_EQ(flavorFromFormatHandle(c.handle), c.flavor);
    }
    // The internal type is a fixed prefix plus a suffix, and the next line checks that two
    // generated names differ.
    EXPECT_TRUE(InternalClipBoardFormat::FormatHandle().type().starts_with("tarvil.application.internalclipboardformat."));
    EXPECT_NE(DETAIL::makeInternalFormatName(), DETAIL::makeInternalFormatName());
}

TEST(ClipBoard, TextRoundTripsAsUtf16WithoutTerminator)
{
    // The expected bytes below are this same text as UTF-16 units, so the item must hold UTF-16
    // with no trailing zero unit.
    const std::string text = "Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80\nzwei";
    TextClipBoardFormat out;
    out.setValue(text);
    ClipBoard::setFormat(out);

    const auto items = Pasteboard::general()->pasteboardItems();
    // One item with exactly one type: the text is offered only as UTF-16 plain text.
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0]->types(), std::vector<std::string>{Types::kUTF16PlainText});
    EXPECT_EQ(*items[0]->dataForType(Types::kUTF16PlainText), bytesOf(u"Gr\u00FC\u00DFe \U0001F600\nzwei"));

    TextClipBoardFormat in;
    ASSERT_TRUE(ClipBoard::getFormat(in));
    EXPECT_EQ(in.getValue(), text);

    // A second copy replaces the first.
    out.setValue("x");
    // Setting again replaces the earlier item rather than adding one, so the count stays at 1.
    ClipBoard::setFormat(out);
    EXPECT_EQ(Pasteboard::general()->pasteboardItems().size(), 1u);
}

TEST(ClipBoard, ReadTextIsFixedUp)
{
    // Read fix-ups: CRLF becomes LF, a lone CR stays, only a leading byte-order mark is stripped
    // (a second one survives as its UTF-8 bytes), an embedded zero unit ends the text, and an
    // unpaired surrogate is dropped.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"a\r\nb\r\n", "a\nb\n"},       // one line break each
        {u"a\rb", "a\rb"},                // a lone CR is left
        {u"\uFEFFbom", "bom"},
        {u"\uFEFF\uFEFFtwo", "\xEF\xBB\xBFtwo"}, // only the first mark goes
        {std::u16string(u"end\0rest", 8), "end"},
        {u"\xD800x", "x"},                // an unpaired surrogate is dropped
    };
    for (const auto& [units, expected] : cases) {
        TextClipBoardFormat format;
        // The byte length is twice the unit count.
        EXPECT_TRUE(format.addItemFromDataBytes(bytesOf(units).data(), units.size() * 2));
        EXPECT_EQ(format.getValue(), expected);
    }
    TextClipBoardFormat odd;
    const PasteboardBytes bytes = bytesOf(u"ab");
    // With 3 bytes only one whole unit fits, so the trailing half unit is ignored and the value is
    // "a".
    odd.addItemFromDataBytes(bytes.data(), 3);
    EXPECT_EQ(odd.getValue(), "a");
}

TEST(ClipBoard, TextOfOtherProgramsIsReadAndOnlyTheFirstString)
{
    // Two items each carry text. Only the first, the UTF-8 one, is read, with its CRLF turned to
    // LF, and the UTF-16 item is ignored.
    const ExchangeData utf8(ExchangeData::IOContext{
        pasteboardWith({{Types::kUTF8PlainText, bytesOf(std::string("eins\r\n"))}, {Types::kUTF16PlainText, bytesOf(u"zwei")}})});
    EXPECT_TRUE(utf8.containsFormat(ClipBoardFormatHandle::stdText()));
    TextClipBoardFormat format;
    ASSERT_TRUE(utf8.getFormat(format));
    EXPECT_EQ(format.getValue(), "eins\n");

    // A pasteboard with only a file URL has no text, so getFormat fails and the format keeps
    // "kept".
    const ExchangeData none(ExchangeData::IOContext{pasteboardWith({{Types::kFileURL, bytesOf(std::string("file:///x"))}})});
    format.setValue("kept");
    EXPECT_FALSE(none.containsFormat(ClipBoardFormatHandle::stdText()));
    EXPECT_FALSE(none.getFormat(format));
    EXPECT_EQ(format.getValue(), "kept");
    // An IOContext with no pasteboard also gives false.
    EXPECT_FALSE(ExchangeData(ExchangeData::IOContext{}).getFormat(format));
}

TEST(ClipBoard, FileListDragGivesOneItemPerPathAndReadsBack)
{
    FileListClipBoardFormat out;
    // One path holds a space and the other non-ASCII bytes, so both must survive percent-encoding
    // and decoding.
    out.items = {"/tmp/a b.txt", "/home/j\xC3\xBCrgen/firmware.bin"};
    const ExchangeData drag(out, false);
    ASSERT_TRUE(drag.draggingItems());
    ASSERT_EQ(drag.draggingItems()->size(), 2u);
    const auto pasteboard = Pasteboard::createForDrag();
    for (const auto& item : *drag.draggingItems()) {
        // Each path becomes its own dragging item, offering only the file URL type, with a 16-wide
        // dragging frame.
        EXPECT_EQ(item.item()->writableTypesForPasteboard(*pasteboard), std::vector<std::string>{Types::kFileURL});
        EXPECT_EQ(item.draggingFrame().size.width, 16);
    }
    // The path is written as a file URL with the space encoded as %20.
    EXPECT_EQ(*drag.draggingItems()->at(0).item()->pasteboardPropertyListForType(Types::kFileURL),
              bytesOf(std::string("file:///tmp/a%20b.txt")));

    FileListClipBoardFormat in;
    ASSERT_TRUE(ExchangeData(ExchangeData::IOContext{dropped(drag)}).getFormat(in));
    EXPECT_EQ(in.items, out.items);
}

TEST(ClipBoard, FileUrlsThatAreNotLocalUtf8PathsAddNothing)
{
    // Each URL is rejected: percent-decoding gives invalid or truncated UTF-8, the scheme is not
    // file, the space is unencoded, or the decoded byte is zero. Each gives false and no items.
    const char* rejected[] = {"file:///a%FFb", "file:///a%C3", "http://host/x", "file:///a b", "file:///a%00"};
    for (const char* url : rejected) {
        FileListClipBoardFormat format;
        const ExchangeData data(ExchangeData::IOContext{pasteboardWith({{Types::kFileURL, bytesOf(std::string(url))}})});
        EXPECT_FALSE(data.getFormat(format)) << url;
        EXPECT_TRUE(format.items.empty()) << url;
    }
    FileListClipBoardFormat mixed;
    // A bad URL does not spoil the rest: it is skipped, "/ok" is kept, and getFormat succeeds
    // because at least one path was read.
    const ExchangeData data(ExchangeData::IOContext{pasteboardWith({{Types::kFileURL, bytesOf(std::string("file:///a%FF"))},
                                                                    {Types::kFileURL, bytesOf(std::string("file:///ok"))}})});
    EXPECT_TRUE(data.getFormat(mixed));
    EXPECT_EQ(mixed.items, std::vector<std::string>{"/ok"});
}

TEST(ClipBoard, InternalDataRoundTripsOnlyWithThisProcessToken)
{
    InternalClipBoardFormat out;
    out.setValue({0x1122334455667788u, 42});
    const ExchangeData drag(out, false);
    ASSERT_TRUE(drag.draggingItems());
    ASSERT_EQ(drag.draggingItems()->size(), 1u);
    InternalClipBoardFormat in;
    // A drag through a drag pasteboard within this process reproduces the value exactly.
    ASSERT_TRUE(ExchangeData(ExchangeData::IOContext{dropped(drag)}).getFormat(in));
    EXPECT_EQ(in.getValue(), out.getValue());

    // A genuine payload whose leading bytes are overwritten by another random UUID, so only the
    // token differs from what this process wrote.
    PasteboardBytes foreign(InternalClipBoardFormat::kRawDataSize);
    out.writeRawData(foreign.data());
    const auto otherToken = Qor::GP::UUID::generateRandom().bytes();
    std::memcpy(foreign.data(), otherToken.data(), otherToken.size());
    // 64 bytes of deterministic filler: i = 1 gives 48, i = 2 gives 85.
    PasteboardBytes random(64);
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<std::uint8_t>(i * 37 + 11);
    PasteboardBytes genuine(InternalClipBoardFormat::kRawDataSize);
    out.writeRawData(genuine.data());
    // A genuine payload cut to 16 bytes.
    genuine.resize(16);

    const std::pair<const char*, PasteboardBytes> forged[] = {
        {"another process's token", foreign}, {"random bytes", random}, {"cut short", genuine}, {"empty", {}}};
    // For every forged payload the type is still reported present, but getFormat fails and the
    // preset value {7, 8} is left as it was.
    for (const auto& [name, bytes] : forged) {
        SCOPED_TRACE(name);
        InternalClipBoardFormat format;
        format.setValue({7, 8});
        const ExchangeData data(ExchangeData::IOContext{pasteboardWith({{InternalClipBoardFormat::FormatHandle().type(), bytes}})});
        EXPECT_TRUE(data.containsFormat(InternalClipBoardFormat::FormatHandle()));
        EXPECT_FALSE(data.getFormat(format));
        EXPECT_EQ(format.getValue(), (InternalClipBoardFormat::tValue{7, 8}));
    }
}

TEST(ClipBoard, UnsupportedTypesAreNeitherWrittenForDragsNorRead)
{
    const ClipBoardFormatHandle otherHandle("com.other.type");
    OtherFormat format(otherHandle);
    // A format with an unsupported type produces no dragging items at all.
    EXPECT_EQ(ExchangeData(format, false).draggingItems(), nullptr);
    const ExchangeData data(ExchangeData::IOContext{pasteboardWith({{"com.other.type", bytesOf(std::string("x"))}})});
    // The type is found on the pasteboard, yet getFormat fails before readRawData is ever called.
    EXPECT_TRUE(data.containsFormat(otherHandle));
    EXPECT_FALSE(data.getFormat(format));
    EXPECT_EQ(format.reads, 0);
}

TEST(CocoaPasteboardItemWriter, KeepsOneDataPerKindAndAnswersItsTypesInOrder)
{
    CocoaPasteboardItemWriter writer;
    const auto pasteboard = Pasteboard::createForDrag();
    // A writer with nothing assigned offers no types.
    EXPECT_TRUE(writer.writableTypesForPasteboard(*pasteboard).empty());
    writer.assignWritableData(bytesOf(std::string("own")), "tarvil.own");
    writer.assignWritableData(bytesOf(std::string("text")), Types::kUTF8PlainText);
    writer.assignWritableData(bytesOf(std::string("file:///x")), Types::kFileURL);
    // Types come out as file URL, then UTF-16 text, then the own type, although they were assigned
    // in the reverse order. Data assigned as UTF-8 text is offered under the UTF-16 type.
    EXPECT_EQ(writer.writableTypesForPasteboard(*pasteboard),
              (std::vector<std::string>{Types::kFileURL, Types::kUTF16PlainText, "tarvil.own"}));
    // A lookup by generic plain text finds the data assigned under the UTF-8 type.
    EXPECT_EQ(writer.findWritableData(Types::kPlainText), bytesOf(std::string("text")));
    EXPECT_EQ(writer.findWritableData("tarvil.own"), bytesOf(std::string("own")));
    // A type never assigned gives nullopt.
    EXPECT_EQ(writer.findWritableData("tarvil.other"), std::nullopt);
}

} // namespace
