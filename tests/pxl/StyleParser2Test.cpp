// Reading sheets from files, streams and imports: byte-order marks, imports through the owner,
// constants across texts, and where errors are recorded and sent.
#include "pxl/StyleParser2.h"
#include "pxl/StyleRecordDump.h"

#include "pxl/MemoryStyleSheetSource.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Qor::PXL {
namespace {

using testing_support::MemoryStyleSheetSource;
using testing_support::OwnedMemoryStream;

/// Reads the named sheet of the source as the program reads its main sheet: as a stream given
/// directly with its file's identity, whose own errors are recorded under its name.
std::string load(MemoryStyleSheetSource& source, const std::string& name, bool expected = true)
{
    // The source is the parser's owner, so imports are opened through it. processStream gets the
    // sheet's name and the identity the source reports, so a later import of the same file, under
    // any name, is known as already read.
    StyleParser2 parser(&source);
    const auto sheet = source.openStyleSheet(name);
    EXPECT_TRUE(sheet.stream) << name;
    // A missing sheet fails the check above and gives an empty dump.
    if (!sheet.stream)
        return {};
    EXPECT_EQ(parser.processStream(*sheet.stream, name, sheet.identity), expected) << name;
    std::string imported;
    // Imported sheet names are appended one per line after the dump, so the tests also check which
    // sheets were read.
    for (const auto& n : parser.getImported())
        imported += "imported " + n + "\n";
    return StyleRecordDump::dump(parser) + imported;
}

TEST(StyleParser2, ByteOrderMarks)
{
    const std::string text = "A{x:1}";
    const std::string rule = "rule 0\n  selector A\n  property x = int 1 none\n";
    const struct {
        std::string bytes;
        StyleParser2::eEncoding encoding;
        bool read;
        std::string dump;
    } cases[] = {
        {text, StyleParser2::eNone, true, rule},
        {"", StyleParser2::eNone, true, ""},
        {"\xEF\xBB\xBF" + text, StyleParser2::eUTF8, true, rule},
        // Fewer than four bytes are never checked: the mark is read as text.
        {"\xEF\xBB\xBF", StyleParser2::eNone, true,
         "error s.txt:1 PARSER ERROR at line 1: Expecting statement, whitespace or eoi\n"},
        {std::string("\xFE\xFF\0A", 4), StyleParser2::eUTF16BE, false, "error s.txt:0 Unsupported buffer encoding\n"},
        {std::string("\xFF\xFE" "A\0", 4), StyleParser2::eUTF16LE, false, "error s.txt:0 Unsupported buffer encoding\n"},
        {std::string("\xFF\xFE\0A", 4), StyleParser2::eUTF16LE, false, "error s.txt:0 Unsupported buffer encoding\n"},
        {std::string("\0\0\xFE\xFF", 4), StyleParser2::eUTF32BE, false, "error s.txt:0 Unsupported buffer encoding\n"},
        {std::string("\xFF\xFE\0\0", 4), StyleParser2::eUTF32LE, false, "error s.txt:0 Unsupported buffer encoding\n"},
    };
    for (const auto& c : cases) {
        StyleParser2 parser;
        OwnedMemoryStream stream(c.bytes);
        // Without an owner, errors are filed under the name given here, s.txt.
        EXPECT_EQ(parser.processStream(stream, "s.txt"), c.read) << testing::PrintToString(c.bytes);
        EXPECT_EQ(parser.getEncoding(), c.encoding) << testing::PrintToString(c.bytes);
        EXPECT_EQ(StyleRecordDump::dump(parser), c.dump) << testing::PrintToString(c.bytes);
    }
}

/// Says it holds more bytes than it gives.
class ShortReadStorage : public GP::IStorage {
public:
    // Marks the storage ready so the stream will use it. getPos64 reports 100 after a seek from
    // the end and 0 otherwise, so a size found by seeking is 100, while read hands out at most the
    // six bytes of m_text.
    ShortReadStorage() { m_state = eStateReady; }
    std::size_t read(void* buffer, std::size_t size) override
    {
        // Every read copies from the start of m_text; the position never advances.
        const std::size_t n = std::min(size, m_text.size());
        std::copy_n(m_text.data(), n, static_cast<char*>(buffer));
        return n;
    }
    std::size_t write(const void*, std::size_t) override { return 0; }
    [[nodiscard]] std::int64_t getPos64() const override { return m_atEnd ? 100 : 0; }
    // Any seek other than from the end puts the reported position back at 0.
    void seek64(std::int64_t, eSeekMode mode) override { m_atEnd = mode == eSeekFromEnd; }

private:
    std::string m_text = "A{x:1}";
    bool m_atEnd = false;
};

// Both a stream that yields fewer bytes than its size and a stream with no storage make
// processStream return false, with no rules and no recorded error.
TEST(StyleParser2, StreamsThatCannotBeReadWholeFail)
{
    ShortReadStorage storage;
    GP::Stream shortStream(&storage);
    GP::Stream noStorage;
    for (GP::Stream* stream : {&shortStream, &noStorage}) {
        StyleParser2 parser;
        EXPECT_FALSE(parser.processStream(*stream, "s.txt"));
        EXPECT_TRUE(parser.getRules().empty());
        EXPECT_TRUE(parser.getErrors().empty());
    }
}

// Errors are filed under the full path given to processFile, while selectors record only the file
// name. A missing file returns false and records no error.
TEST(StyleParser2, FilesRecordErrorsUnderTheirPathAndSelectorsTheirName)
{
    testing_support::TempDir dir;
    const auto file = dir.write("skin/f.txt", "A{x:1}\nB{y 2}");
    StyleParser2 parser;
    ASSERT_TRUE(parser.processFile(file));
    EXPECT_EQ(StyleRecordDump::dump(parser), "rule 0\n  selector A\n  property x = int 1 none\nerror " + file.string()
                                                 + ":2 PARSER ERROR at line 2: Expecting :\n");
    EXPECT_EQ(parser.getRules()[0].selectors[0].getSourceName().string(), "f.txt");

    StyleParser2 missing;
    EXPECT_FALSE(missing.processFile(dir.path() / "none.txt"));
    EXPECT_TRUE(missing.getErrors().empty());
}

// Imported rules land where the @import stands: b.txt imports c.txt first, so D comes after A and
// before B. The second import of b.txt reads nothing and gives a recursive-import error on its own
// line in main.txt.
TEST(StyleParser2, ImportsAreReadInPlaceOnceEach)
{
    MemoryStyleSheetSource source;
    source.sheets = {
        {"main.txt", "A{x:1}\n@import url(\"b.txt\");\nC{z:3}\n@import url('b.txt');"},
        {"b.txt", "@import url('c.txt');\nB{y 2}\nB{y:2}"},
        {"c.txt", "D{w:4}"},
    };
    EXPECT_EQ(load(source, "main.txt"),
              "rule 0\n  selector A\n  property x = int 1 none\n"
              "rule 0\n  selector D\n  property w = int 4 none\n"
              "rule 3\n  selector B\n  property y = int 2 none\n"
              "rule 3\n  selector C\n  property z = int 3 none\n"
              "error b.txt:2 PARSER ERROR at line 2: Expecting :\n"
              "error main.txt:4 PARSER ERROR at line 4: recursive import of stylesheet b.txt\n"
              "imported b.txt\nimported c.txt\n");
    // Three requests only: the repeated import of b.txt never reaches the source.
    EXPECT_EQ(source.requests, (std::vector<std::string>{"main.txt", "b.txt", "c.txt"}));
}

// A file is read once per load, by whatever name it is imported: a cycle stops where it comes
// back to a file already read, the text being read among them.
TEST(StyleParser2, RecursiveImportsStopAtAFileReadBefore)
{
    // a.txt imports b.txt, which imports a.txt back; each is read once. The error is filed in
    // b.txt, the file whose import closes the cycle.
    MemoryStyleSheetSource source;
    source.sheets = {
        {"a.txt", "@import url('b.txt');\nA{x:1}"},
        {"b.txt", "@import url('a.txt');\nB{y:2}"},
        {"self.txt", "S{x:1}\n@import url('self.txt');"},
    };
    EXPECT_EQ(load(source, "a.txt"),
              "rule 2\n  selector B\n  property y = int 2 none\n"
              "rule 2\n  selector A\n  property x = int 1 none\n"
              "error b.txt:1 PARSER ERROR at line 1: recursive import of stylesheet a.txt\n"
              "imported a.txt\nimported b.txt\n");
    EXPECT_EQ(load(source, "self.txt"),
              "rule 0\n  selector S\n  property x = int 1 none\n"
              "error self.txt:2 PARSER ERROR at line 2: recursive import of stylesheet self.txt\n"
              "imported self.txt\n");
}

// A name that failed is not tried again in the load; each import of it says so.
TEST(StyleParser2, FailedImportsStayFailed)
{
    // none.txt is asked for once though imported twice, and both imports give an error. utf16.txt
    // is found but fails on its encoding, adding its own line-0 error under its name.
    MemoryStyleSheetSource source;
    source.sheets = {
        {"main.txt", "@import url('none.txt');\n@import url('none.txt');\n@import url('utf16.txt');"},
        {"utf16.txt", std::string("\xFF\xFE" "A\0", 4)},
    };
    EXPECT_EQ(load(source, "main.txt"),
              "error main.txt:1 PARSER ERROR at line 1: Failed to import stylesheet none.txt\n"
              "error main.txt:2 PARSER ERROR at line 2: Failed to import stylesheet none.txt\n"
              "error main.txt:3 PARSER ERROR at line 3: Failed to import stylesheet utf16.txt\n"
              "error utf16.txt:0 Unsupported buffer encoding\n");
    EXPECT_EQ(source.requests, (std::vector<std::string>{"main.txt", "none.txt", "utf16.txt"}));
}

// A sheet that imports itself by a thousand other names (links, in a skin folder), and a chain
// deeper than imports may nest whose every sheet imports the deepest one: each file is read
// once, each import asks once and gives one message.
TEST(StyleParser2, ImportWorkIsLinearInTheImports)
{
    constexpr int kNames = 1000;
    MemoryStyleSheetSource fan;
    std::string text = "A{x:1}\n";
    for (int i = 0; i < kNames; ++i) {
        const std::string alias = "l" + std::to_string(i) + ".txt";
        text += "@import url('" + alias + "');\n";
        fan.aliases[alias] = "main.txt";
    }
    fan.sheets["main.txt"] = text;
    {
        StyleParser2 parser(&fan);
        const auto sheet = fan.openStyleSheet("main.txt");
        ASSERT_TRUE(parser.processStream(*sheet.stream, "main.txt", sheet.identity));
        EXPECT_EQ(parser.getTextsRead(), 1u);
        EXPECT_EQ(parser.getRules().size(), 1u);
        EXPECT_EQ(fan.requests.size(), std::size_t(kNames) + 1);
        EXPECT_EQ(fan.messages.size(), std::size_t(kNames));
        EXPECT_EQ(fan.messages.back(), "Stylesheet error: main.txt:1001 - PARSER ERROR at line 1001: recursive import "
                                       "of stylesheet l999.txt");
    }

    MemoryStyleSheetSource chain;
    // The chain runs four sheets past s_maxImportDepth, and each sheet also imports the deepest
    // one. Reading stops at the depth limit plus the top text, and requests and messages stay
    // within about two per sheet.
    const int depth = int(StyleParser2::s_maxImportDepth) + 4;
    for (int i = 0; i < depth; ++i)
        chain.sheets["s" + std::to_string(i) + ".txt"] =
            "@import url('s" + std::to_string(i + 1) + ".txt');\n@import url('s" + std::to_string(depth) + ".txt');";
    chain.sheets["s" + std::to_string(depth) + ".txt"] = "Z{z:1}";
    StyleParser2 parser(&chain);
    ASSERT_TRUE(parser.processString(std::string("@import url('s0.txt');")));
    EXPECT_EQ(parser.getTextsRead(), StyleParser2::s_maxImportDepth + 1);
    EXPECT_LE(chain.requests.size(), std::size_t(2 * depth + 1));
    EXPECT_LE(chain.messages.size(), std::size_t(2 * depth));
}

// Each distinct message once, at most a fixed number of them, then one line with the count of
// the rest.
TEST(StyleParser2, MessagesOfALoadAreBounded)
{
    MemoryStyleSheetSource source;
    std::string text = "A{x:$u; y:$u}\n";
    const std::size_t broken = StyleMessageLimit::s_maxMessages + 500;
    for (std::size_t i = 1; i < broken; ++i)
        text += "B{x 1}\n";
    source.sheets["main.txt"] = text;
    StyleParser2 parser(&source);
    const auto sheet = source.openStyleSheet("main.txt");
    ASSERT_TRUE(parser.processStream(*sheet.stream, "main.txt", sheet.identity));
    ASSERT_EQ(source.messages.size(), StyleMessageLimit::s_maxMessages + 1);
    EXPECT_EQ(source.messages[0], "Stylesheet error: main.txt:1 - PARSER ERROR at line 1: use of undefined constant u");
    EXPECT_EQ(source.messages[1], "Stylesheet error: main.txt:2 - PARSER ERROR at line 2: Expecting :");
    EXPECT_EQ(source.messages.back(), "Stylesheet error: main.txt: 500 more messages not shown");
    EXPECT_EQ(parser.getSuppressedMessages(), 500u);
    std::size_t recorded = 0;
    for (const auto& [file, lines] : parser.getErrors())
        recorded += lines.size();
    EXPECT_EQ(recorded, StyleMessageLimit::s_maxMessages);
}

TEST(StyleParser2, ImportsNeverLeaveTheOwnersFolders)
{
    // Absolute paths, paths that climb out with "..", and an empty name are refused before the
    // source is asked. A "." inside a path is passed on unchanged, so only main.txt and
    // sub/./ok.txt are requested.
    MemoryStyleSheetSource source;
    source.sheets = {{"main.txt", "@import url('/etc/passwd');\n@import url('../x.txt');\n"
                                  "@import url('a/../../x.txt');\n@import url('');\n@import url('sub/./ok.txt');"},
                     {"sub/./ok.txt", "K{x:1}"}};
    EXPECT_EQ(load(source, "main.txt"),
              "rule 0\n  selector K\n  property x = int 1 none\n"
              "error main.txt:1 PARSER ERROR at line 1: Failed to import stylesheet /etc/passwd\n"
              "error main.txt:2 PARSER ERROR at line 2: Failed to import stylesheet ../x.txt\n"
              "error main.txt:3 PARSER ERROR at line 3: Failed to import stylesheet a/../../x.txt\n"
              "error main.txt:4 PARSER ERROR at line 4: Failed to import stylesheet \n"
              "imported sub/./ok.txt\n");
    EXPECT_EQ(source.requests, (std::vector<std::string>{"main.txt", "sub/./ok.txt"}));

    // Without an owner nothing is imported, not even a file beside the text.
    testing_support::TempDir dir;
    dir.write("x.txt", "X{x:1}");
    const auto file = dir.write("main.txt", "@import url('x.txt');");
    // Without an owner the import fails, with an error under the file's path and no rules, even
    // though x.txt exists beside it.
    StyleParser2 parser;
    ASSERT_TRUE(parser.processFile(file));
    EXPECT_TRUE(parser.getRules().empty());
    EXPECT_EQ(StyleRecordDump::dumpErrors(parser.getErrors()),
              "error " + file.string() + ":1 PARSER ERROR at line 1: Failed to import stylesheet x.txt\n");
}

TEST(StyleParser2, ImportsNestOnlySoDeep)
{
    // Twenty sheets each import the next. Reading stops at the sheet numbered s_maxImportDepth,
    // whose import of the following sheet gives the only error recorded.
    MemoryStyleSheetSource source;
    for (int i = 0; i < 20; ++i)
        source.sheets["s" + std::to_string(i) + ".txt"] = "@import url('s" + std::to_string(i + 1) + ".txt');";
    StyleParser2 parser(&source);
    ASSERT_TRUE(parser.processString(std::string("@import url('s1.txt');")));
    const auto& errors = parser.getErrors();
    ASSERT_EQ(errors.size(), 1u);
    const std::string deepest = "s" + std::to_string(StyleParser2::s_maxImportDepth) + ".txt";
    ASSERT_EQ(errors.count(deepest), 1u);
    EXPECT_EQ(errors.at(deepest).begin()->second,
              "PARSER ERROR at line 1: Failed to import stylesheet s" + std::to_string(StyleParser2::s_maxImportDepth + 1)
                  + ".txt");
}

TEST(StyleParser2, ConstantsHoldForTheWholeLoad)
{
    // Constants hold across main.txt and k.txt for the whole load. The first definition wins: $c
    // stays 1, and the later definitions in k.txt and main.txt give "constant already defined". $k
    // is defined from $rgb and gives the same color. An undefined constant reads as int 0 with an
    // error.
    MemoryStyleSheetSource source;
    source.sheets = {
        {"main.txt", "@define $c 1;\n@import url('k.txt');\nA{a:$rgb; b:$c; c:$k; d:$none}\n@define $c 2;"},
        {"k.txt", "@define $rgb rgb(1,2,3);\n@define $k $rgb;\n@define $c 3;"},
    };
    EXPECT_EQ(load(source, "main.txt"),
              "rule 3\n  selector A\n  property a = unsigned 0xFF010203 color\n  property b = int 1 none\n"
              "  property c = unsigned 0xFF010203 color\n  property d = int 0 none\n"
              "error k.txt:3 PARSER ERROR at line 3: constant already defined\n"
              "error main.txt:3 PARSER ERROR at line 3: use of undefined constant none\n"
              "error main.txt:4 PARSER ERROR at line 4: constant already defined\n"
              "imported k.txt\n");
}

TEST(StyleParser2, EveryErrorGoesToTheOwnersLog)
{
    // The owner receives only the imported file's error. It is prefixed "Stylesheet error:", with
    // the file and line joined to the message by " - ".
    MemoryStyleSheetSource source;
    source.sheets = {{"main.txt", "@import url('f.txt');"}, {"f.txt", "\n\nA{x 1}"}};
    load(source, "main.txt");
    EXPECT_EQ(source.messages,
              (std::vector<std::string>{"Stylesheet error: f.txt:3 - PARSER ERROR at line 3: Expecting :"}));
}

// Every ancestor of a long chain keeps its own class, id and attribute test, the far ones too:
// reading them must not keep a symbol of the text's name table while the table grows.
TEST(StyleParser2, LongSelectorChainsKeepEveryAncestor)
{
    // Chains of 1, 100 and 1000 ancestors each give one rule. Every ancestor's class, id and
    // single attribute test is checked, the far ones as well as the near ones.
    for (const int ancestors : {1, 100, 1000}) {
        SCOPED_TRACE(ancestors);
        std::string text;
        for (int i = 0; i < ancestors; ++i)
            text += "Bar.c" + std::to_string(i) + "#i" + std::to_string(i) + "[a" + std::to_string(i) + "=v] ";
        StyleParser2 parser;
        ASSERT_TRUE(parser.processString(text + "Label.s#t { x:1; }"));
        ASSERT_EQ(parser.getRules().size(), 1u);
        const Selector& selector = parser.getRules().front().selectors.front();
        EXPECT_EQ(selector.getClassSelector().getClass().string(), "s");
        const auto& parents = selector.getParents();
        ASSERT_EQ(parents.size(), std::size_t(ancestors));
        for (int k = 0; k < ancestors; ++k) {
            // Nearest first.
            const std::string n = std::to_string(ancestors - 1 - k);
            // With three ancestors, parents[0] is the one written last, c2, and parents[2] is c0.
            ASSERT_EQ(parents[k].classPart.getClass().string(), "c" + n);
            ASSERT_EQ(parents[k].classPart.getId().string(), "i" + n);
            ASSERT_EQ(parents[k].attributePart.getAttributes().size(), 1u);
        }
    }
}

// Errors come mostly in line order and in runs of one file; those that do not are still filed
// by file and line, in the order they came within a line.
TEST(StyleParser2, ErrorsAreFiledByFileAndLineWhateverOrderTheyComeIn)
{
    StyleParser2 parser;
    const std::pair<const char*, std::uint32_t> errors[] = {
        {"a", 5}, {"a", 3}, {"a", 5}, {"b", 2}, {"a", 1}, {"a", 9}, {"b", 2}, {"a", 3}, {"c", 0}, {"a", 5},
    };
    int n = 0;
    for (const auto& [file, line] : errors)
        parser.addErrorMessage(file, line, std::string("e").append(std::to_string(n++)));
    EXPECT_EQ(StyleRecordDump::dumpErrors(parser.getErrors()),
              "error a:1 e4\nerror a:3 e1\nerror a:3 e7\nerror a:5 e0\nerror a:5 e2\nerror a:5 e9\n"
              "error a:9 e5\nerror b:2 e3\nerror b:2 e6\nerror c:0 e8\n");
}

} // namespace
} // namespace Qor::PXL
