#include "gp/Region.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

namespace {

using Qor::GP::Rect;
using Qor::GP::Region;

/// About n rectangles in a square grid of bands, shifted by `shift` pixels.
Region gridRegion(std::int64_t n, int shift)
{
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    Region r;
    int placed = 0;
    for (int row = 0; row < side && placed < n; ++row)
        for (int col = 0; col < side && placed < n; ++col, ++placed)
            r.addFast({col * 10 + shift, row * 10 + shift, col * 10 + shift + 6, row * 10 + shift + 6});
    return r;
}

template <void (*Op)(Region&, const Region&, const Region&)>
void BM_RegionOp(benchmark::State& state)
{
    const Region a = gridRegion(state.range(0), 0);
    const Region b = gridRegion(state.range(0), 3);
    Region out;
    Op(out, a, b);
    if (out.isEmpty())
        state.SkipWithError("empty result");
    for (auto _ : state) {
        Op(out, a, b);
        benchmark::DoNotOptimize(out.count());
    }
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK_TEMPLATE(BM_RegionOp, &Region::add)->Name("RegionUnion")->RangeMultiplier(10)->Range(10, 10000)->Complexity();
BENCHMARK_TEMPLATE(BM_RegionOp, static_cast<void (*)(Region&, const Region&, const Region&)>(&Region::intersect))
    ->Name("RegionIntersection")
    ->RangeMultiplier(10)
    ->Range(10, 10000)
    ->Complexity();

// One rectangle added in place to a region of n rectangles: the walk reaches the bands it touches.
void BM_RegionAddFast(benchmark::State& state)
{
    const Region base = gridRegion(state.range(0), 0);
    const Rect extents = base.extents();
    const Rect rect{extents.left + 2, extents.bottom - 8, extents.left + 14, extents.bottom - 1};
    Region r;
    for (auto _ : state) {
        base.copyTo(r);
        r.addFast(rect);
        benchmark::DoNotOptimize(r.count());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_RegionAddFast)->Name("RegionAddFast")->RangeMultiplier(10)->Range(10, 10000)->Complexity();

} // namespace
