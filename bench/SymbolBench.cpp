#include "gp/symbol.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

void BM_InternExisting(benchmark::State& state)
{
    const std::string text = "background";
    const qor::symbol first(text);
    for (auto _ : state)
        benchmark::DoNotOptimize(qor::symbol(text));
}
BENCHMARK(BM_InternExisting);

void BM_CompareSymbols(benchmark::State& state)
{
    const qor::symbol a("icon", 4), b("step", 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(a == b);
}
BENCHMARK(BM_CompareSymbols);

} // namespace
