// A graph of style sheets from arbitrary bytes: the input split at NUL bytes into up to eight
// sheets, each also served under many other names (as links in a skin folder are), with imports
// among them added from the input's bytes so that cycles and fan-outs are common. Besides the
// sanitizers it checks that the work stays linear: every file read at most once, one request
// per import statement read, and the messages within their limit.
#include "pxl/StyleParser2.h"

#include "pxl/MemoryStyleSheetSource.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMaxSheets = 8;
constexpr int kAliases = 32;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string sheetName(std::size_t i) { return "s" + std::to_string(i) + ".txt"; }

std::size_t count(const std::string& text, const std::string& word)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
        ++n;
    return n;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::string> texts(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == 0 && texts.size() < kMaxSheets)
            texts.emplace_back();
        else
            texts.back() += char(data[i]);
    }
    const std::size_t sheets = texts.size();
    testing_support::MemoryStyleSheetSource source;
    std::size_t imports = 0;
    for (std::size_t i = 0; i < sheets; ++i) {
        // Bytes below 64 of the first hundred also import an alias of some sheet.
        std::string text = texts[i];
        for (std::size_t k = 0; k < std::min<std::size_t>(texts[i].size(), 100); ++k) {
            const auto c = static_cast<unsigned char>(texts[i][k]);
            if (c < 64)
                text += "\n@import url('a" + std::to_string(c % kAliases) + "-" + sheetName((c / kAliases + i) % sheets) +
                        "');";
        }
        imports += count(text, "@import");
        source.sheets[sheetName(i)] = text;
        for (int a = 0; a < kAliases; ++a)
            source.aliases["a" + std::to_string(a) + "-" + sheetName(i)] = sheetName(i);
    }

    Qor::PXL::StyleParser2 parser(&source);
    const auto main = source.openStyleSheet(sheetName(0));
    check(main.stream != nullptr);
    static_cast<void>(parser.processStream(*main.stream, sheetName(0), main.identity));
    check(parser.getTextsRead() <= sheets);
    check(source.requests.size() <= 1 + imports);
    check(source.messages.size() <= Qor::PXL::StyleMessageLimit::s_maxMessages + 1);
    return 0;
}
