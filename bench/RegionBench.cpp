// Region union and intersection against pixman's regions on the same grids of rectangles.
#include "PeerRatios.h"

#include "gp/Region.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

using Qor::GP::Rect;
using Qor::GP::Region;

// Each size of both operations beside pixman.
[[maybe_unused]] const bool s_pairs = [] {
    for (const char* op : {"RegionUnion", "RegionIntersection"})
        for (int n = 10; n <= 10000; n *= 10) {
            const std::string size = std::string("/").append(std::to_string(n));
            QorBench::addPeerPair(op + std::string("/qor") + size, op + std::string("/pixman") + size, 2.0,
                                  std::string("two grids of about ").append(std::to_string(n)).append(" rectangles"));
        }
    return true;
}();

/// About n rectangles in a square grid of bands, shifted by `shift` pixels.
std::vector<Rect> gridRects(std::int64_t n, int shift)
{
    const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(n))));
    std::vector<Rect> rects;
    for (int row = 0; row < side && std::int64_t(rects.size()) < n; ++row)
        for (int col = 0; col < side && std::int64_t(rects.size()) < n; ++col)
            rects.push_back({col * 10 + shift, row * 10 + shift, col * 10 + shift + 6, row * 10 + shift + 6});
    return rects;
}

Region gridRegion(std::int64_t n, int shift)
{
    Region r;
    for (const Rect& rect : gridRects(n, shift))
        r.addFast(rect);
    return r;
}

/// The operands of every size, built at start-up while the item pool is fresh, so that their
/// items lie in list order in memory as pixman's boxes lie in their array. (Built later, after
/// other benchmarks churned the pool, they would be scattered, and walking them would cost a
/// cache miss per item.)
struct Operands {
    std::map<std::int64_t, std::pair<Region, Region>> bySize;
    Operands()
    {
        for (std::int64_t n = 10; n <= 10000; n *= 10) {
            auto& [a, b] = bySize[n];
            gridRegion(n, 0).copyTo(a);
            gridRegion(n, 3).copyTo(b);
        }
    }
};
const Operands s_operands;

/// A pixman region owned for the scope.
struct PixmanRegion {
    pixman_region32_t r;
    PixmanRegion() { pixman_region32_init(&r); }
    explicit PixmanRegion(const std::vector<Rect>& rects)
    {
        std::vector<pixman_box32_t> boxes;
        for (const Rect& x : rects)
            boxes.push_back({x.left, x.top, x.right, x.bottom});
        pixman_region32_init_rects(&r, boxes.data(), int(boxes.size()));
    }
    ~PixmanRegion() { pixman_region32_fini(&r); }
    PixmanRegion(const PixmanRegion&) = delete;
    PixmanRegion& operator=(const PixmanRegion&) = delete;
};

std::vector<Rect> itemsOf(const Region& r)
{
    std::vector<Rect> v;
    if (r.isSingle() && !r.first())
        v.push_back(r.extents());
    for (const Region::Item* p = r.first(); p; p = p->next)
        v.push_back(p->value);
    return v;
}

std::vector<Rect> itemsOf(const PixmanRegion& r)
{
    int n = 0;
    const pixman_box32_t* boxes = pixman_region32_rectangles(const_cast<pixman_region32_t*>(&r.r), &n);
    std::vector<Rect> v;
    for (int i = 0; i < n; ++i)
        v.push_back({boxes[i].x1, boxes[i].y1, boxes[i].x2, boxes[i].y2});
    return v;
}

bool sameRects(const std::vector<Rect>& a, const std::vector<Rect>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right || a[i].bottom != b[i].bottom)
            return false;
    return true;
}

using QorOp = void (*)(Region&, const Region&, const Region&);
using PixmanOp = pixman_bool_t (*)(pixman_region32_t*, const pixman_region32_t*, const pixman_region32_t*);

// Both sides compute the same result once and compare it with the other's before timing.
template <QorOp Op, PixmanOp Peer>
bool resultsAgree(benchmark::State& state)
{
    const auto& [a, b] = s_operands.bySize.at(state.range(0));
    PixmanRegion pa(gridRects(state.range(0), 0)), pb(gridRects(state.range(0), 3)), pout;
    Region out;
    Op(out, a, b);
    Peer(&pout.r, &pa.r, &pb.r);
    if (!sameRects(itemsOf(a), itemsOf(pa)) || !sameRects(itemsOf(out), itemsOf(pout)) || out.isEmpty()) {
        state.SkipWithError("the project and pixman disagree");
        return false;
    }
    return true;
}

void itemsPerSecond(benchmark::State& state)
{
    state.SetComplexityN(state.range(0));
    state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}

template <QorOp Op, PixmanOp Peer>
void BM_RegionQor(benchmark::State& state)
{
    if (!resultsAgree<Op, Peer>(state))
        return;
    const auto& [a, b] = s_operands.bySize.at(state.range(0));
    Region out;
    for (auto _ : state) {
        Op(out, a, b);
        benchmark::DoNotOptimize(out.count());
    }
    itemsPerSecond(state);
}

template <QorOp Op, PixmanOp Peer>
void BM_RegionPixman(benchmark::State& state)
{
    if (!resultsAgree<Op, Peer>(state))
        return;
    PixmanRegion a(gridRects(state.range(0), 0)), b(gridRects(state.range(0), 3)), out;
    for (auto _ : state) {
        Peer(&out.r, &a.r, &b.r);
        benchmark::DoNotOptimize(pixman_region32_n_rects(&out.r));
    }
    itemsPerSecond(state);
}

constexpr QorOp s_union = &Region::add;
constexpr QorOp s_intersect = static_cast<QorOp>(&Region::intersect);

void sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(10)->Range(10, 10000);
}

BENCHMARK_TEMPLATE(BM_RegionQor, s_union, pixman_region32_union)->Name("RegionUnion/qor")->Apply(sizes);
BENCHMARK_TEMPLATE(BM_RegionPixman, s_union, pixman_region32_union)->Name("RegionUnion/pixman")->Apply(sizes);
BENCHMARK_TEMPLATE(BM_RegionQor, s_intersect, pixman_region32_intersect)
    ->Name("RegionIntersection/qor")
    ->Apply(sizes);
BENCHMARK_TEMPLATE(BM_RegionPixman, s_intersect, pixman_region32_intersect)
    ->Name("RegionIntersection/pixman")
    ->Apply(sizes);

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
