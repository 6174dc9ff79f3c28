// Feeds arbitrary bytes to the style-sheet parser, with imports served from memory (one of
// them the text itself). Besides the sanitizers it checks that recovery always reaches the
// end of the text, that the work done grows linearly with it, that every message is one the
// parser makes, and that a UTF-8 mark or another kind of line end changes nothing.
#include "pxl/StyleGrammar.h"
#include "pxl/StyleParser2.h"
#include "pxl/StyleRecordDump.h"

#include "pxl/MemoryStyleSheetSource.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Qor::PXL::StyleParser2;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

/// Every line end (CR LF, CR, LF) as LF.
std::string withLfLineEnds(const std::string& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out += text[i] == '\r' ? '\n' : text[i];
    }
    return out;
}

struct Reading {
    bool read = false;
    StyleParser2::eEncoding encoding = StyleParser2::eNone;
    std::string dump;
};

Reading readAlone(const std::string& text)
{
    StyleParser2 parser;
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    parser.checkBOM(bytes);
    Reading reading;
    reading.read = parser.processBuffer(bytes, "s.txt");
    reading.encoding = parser.getEncoding();
    reading.dump = Qor::PXL::StyleRecordDump::dump(parser);
    for (const auto& [file, lines] : parser.getErrors()) {
        for (const auto& [line, message] : lines)
            check(message.rfind("PARSER ERROR at line ", 0) == 0 || message == "Unsupported buffer encoding");
    }
    return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    // The load as the program makes it, imports included.
    testing_support::MemoryStyleSheetSource source;
    source.sheets = {
        {"self.txt", text},
        {"a.txt", "A{x:1}\n@import url('b.txt');\n@define $c #102030;"},
        {"b.txt", "@import url('a.txt');\nB{y:$c}\n@import url('self.txt');"},
    };
    {
        StyleParser2 parser(&source);
        testing_support::OwnedMemoryStream stream(text);
        const bool read = parser.processStream(stream, "self.txt");
        check(read == (parser.getEncoding() < StyleParser2::eUTF16BE));
    }

    // Recovery reaches the end, in steps linear in the text.
    {
        StyleParser2 parser;
        Qor::PXL::StyleGrammar grammar(&parser, "s.txt");
        const char* first = text.data();
        const char* last = first + text.size();
        check(grammar.parse(first, last) && first == last);
        check(grammar.getStepCount() <= 16 * (text.size() + 1));
    }

    const Reading plain = readAlone(text);
    check(plain.read == (plain.encoding < StyleParser2::eUTF16BE));
    if (plain.encoding == StyleParser2::eNone && !text.empty()) {
        check(readAlone("\xEF\xBB\xBF" + text).dump == plain.dump);
        const std::string lf = withLfLineEnds(text);
        if (readAlone(lf).encoding == StyleParser2::eNone)
            check(readAlone(lf).dump == plain.dump);
    }
    return 0;
}
