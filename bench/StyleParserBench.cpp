// Style-sheet parsing: a clean generated sheet with every value kind, and a text with one
// error on every line, each at 1 MiB and 4 MiB so that the times show whether the cost grows
// linearly.
#include "PeerRatios.h"

#include "pxl/StyleParser2.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

std::string cleanSheet(std::size_t size)
{
    // Rules of about 100 bytes, the value kinds taking turns; names repeat as in a real skin.
    static const char* const declarations[] = {
        "margin: 12px; width: 50%;", "ratio: 1.5; visible: true;",  "align: left; image: url('p.png');",
        "background-color: rgb(1, 2, 3);", "foreground-color: #80112233;", "dye-color: $k; /* n */",
    };
    std::string sheet = "@define $k rgb(10, 20, 30);\n";
    for (std::size_t i = 0; sheet.size() < size; ++i) {
        const std::string n = std::to_string(i % 64);
        sheet += "Bar.c" + n + "[state=S" + std::to_string(i % 12) + "] :: Label:down, Panel.x" + n + " {\n  "
                 + declarations[i % 6] + " " + declarations[(i + 1) % 6] + "\n}\n";
    }
    return sheet;
}

std::string errorSheet(std::size_t size)
{
    static const char* const lines[] = {".bad {x:1}\n", "A{x 1}\n", "A{x: rgb(1,2)}\n", "A[s = t]{x:1}\n"};
    std::string sheet;
    for (std::size_t i = 0; sheet.size() < size; ++i)
        sheet += lines[i % 4];
    return sheet;
}

void parse(benchmark::State& state, const std::string& sheet)
{
    std::size_t rules = 0;
    std::size_t errors = 0;
    for (auto _ : state) {
        Qor::PXL::StyleParser2 parser;
        benchmark::DoNotOptimize(parser.processString(sheet));
        rules = parser.getRules().size();
        errors = parser.getErrors().empty() ? 0 : parser.getErrors().begin()->second.size();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * sheet.size()));
    state.counters["rules"] = static_cast<double>(rules);
    state.counters["errors"] = static_cast<double>(errors);
}

template <std::string (*Make)(std::size_t), std::size_t Size>
void BM_StyleParse(benchmark::State& state)
{
    parse(state, Make(Size));
}

BENCHMARK_TEMPLATE(BM_StyleParse, cleanSheet, 1 << 20)->Name("StyleParseCleanSheet/1MiB")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_StyleParse, cleanSheet, 4 << 20)->Name("StyleParseCleanSheet/4MiB")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_StyleParse, errorSheet, 1 << 20)->Name("StyleParseErrorPerLine/1MiB")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_StyleParse, errorSheet, 4 << 20)->Name("StyleParseErrorPerLine/4MiB")->Unit(benchmark::kMillisecond);
// Linear time: the 4 MiB text at most 4.4 times the 1 MiB one (the "peer" is the smaller text).
QOR_PEER_PAIR("StyleParseCleanSheet/4MiB", "StyleParseCleanSheet/1MiB", 4.4, "linear: 4 MiB / 1 MiB, clean sheet");
QOR_PEER_PAIR("StyleParseErrorPerLine/4MiB", "StyleParseErrorPerLine/1MiB", 4.4, "linear: 4 MiB / 1 MiB, an error a line");

} // namespace
