// Interning known texts against the standard hash map of strings, at a million distinct texts.
#include "PeerRatios.h"

#include "gp/symbol.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

// The number of texts, and the point where both timed loops wrap back to the first.
constexpr std::size_t s_symbols = 1000000;

/// A million distinct texts of the lengths widget and style names have, in a shuffled order.
const std::vector<std::string>& texts()
{
    static const std::vector<std::string> s_texts = [] {
        // Each stem is joined with its decimal index, and no stem is a prefix of another, so all
        // million texts differ, e.g. "Label1" and "x3".
        static const char* const stems[] = {"background-color", "Label", "state", "x", "ProgressWheelFrame", "dye"};
        std::vector<std::string> v;
        v.reserve(s_symbols);
        for (std::size_t i = 0; i < s_symbols; ++i)
            v.push_back(std::string(stems[i % 6]).append(std::to_string(i)));
        // A fixed seed gives the same order on every run with one standard library. Shuffling
        // keeps successive lookups from following insertion order.
        std::shuffle(v.begin(), v.end(), std::mt19937(7));
        return v;
    }();
    return s_texts;
}

void BM_SymbolLookupQor(benchmark::State& state)
{
    const auto& keys = texts();
    // Building the symbols interns every text before timing, so the loop only looks up known ones.
    std::vector<qor::symbol> interned(keys.begin(), keys.end());
    for (std::size_t i = 0; i < keys.size(); ++i)
        if (qor::symbol(keys[i]) != interned[i] || interned[i].string() != keys[i]) {
            state.SkipWithError("a text did not find its symbol");
            return;
        }
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(qor::symbol(keys[i]));
        if (++i == keys.size())
            i = 0;
    }
    // Read after the loop, so it reflects the table with all million texts in it.
    state.counters["buckets"] = double(qor::get_symbol_table().bucket_count());
}

void BM_SymbolLookupUnorderedMap(benchmark::State& state)
{
    const auto& keys = texts();
    std::unordered_map<std::string, std::size_t> map;
    for (std::size_t i = 0; i < keys.size(); ++i)
        map.emplace(keys[i], i);
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const auto it = map.find(keys[i]);
        if (it == map.end() || it->second != i || it->first != keys[i]) {
            state.SkipWithError("a text did not find its entry");
            return;
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        // The same shuffled keys in the same order as the symbol benchmark, so both loops do the
        // same work per iteration.
        benchmark::DoNotOptimize(map.find(keys[i]));
        if (++i == keys.size())
            i = 0;
    }
}

BENCHMARK(BM_SymbolLookupQor)->Name("SymbolLookup/qor");
BENCHMARK(BM_SymbolLookupUnorderedMap)->Name("SymbolLookup/unordered_map");
QOR_PEER_PAIR("SymbolLookup/qor", "SymbolLookup/unordered_map", 1.2,
              "a known text of a million, in a shuffled order");

void BM_CompareSymbols(benchmark::State& state)
{
    // Two distinct four-letter names, so every comparison is between unequal symbols.
    const qor::symbol a("icon", 4), b("step", 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_CompareSymbols);

} // namespace
