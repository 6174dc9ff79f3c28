// Drawing a window-sized opaque picture through the drawing context, side by side with a
// plain copy of the same bytes: the paint of every frame of the updater's window.

#include "PeerRatios.h"

#include "platform/coregraphics/Context.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

using namespace platform::cg;

constexpr int kW = 627, kH = 335;

void BM_MemcpyWindowPicture(benchmark::State& state)
{
    std::vector<std::uint32_t> src(kW * kH, 0xFF336699u), dst(kW * kH);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * 4);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(src.size() * 4));
}
BENCHMARK(BM_MemcpyWindowPicture);

void BM_DrawOpaqueWindowPicture(benchmark::State& state)
{
    std::vector<std::uint32_t> src(kW * kH, 0xFF336699u);
    auto provider = CGDataProviderCreateWithData(src.data(), src.size() * 4);
    CGImageRef image = CGImageCreate(kW, kH, 8, 32, kW * 4, CGColorSpaceCreateDeviceRGB(),
                                     kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst, provider, nullptr,
                                     false, kCGRenderingIntentDefault);
    BackingStore store(kW, kH);
    for (auto _ : state) {
        // A flipped view's context, and the picture flipped again to land upright.
        CGContext context(store, 1);
        context.translateCTM(0, kH);
        context.scaleCTM(1, -1);
        context.translateCTM(0, kH);
        context.scaleCTM(1, -1);
        context.drawImage({{0, 0}, {kW, kH}}, *image);
        benchmark::DoNotOptimize(store.row(0));
        benchmark::ClobberMemory();
    }
    if (store.pixels() != src)
        state.SkipWithError("the store is not a copy of the picture");
    state.SetBytesProcessed(state.iterations() * std::int64_t(src.size() * 4));
}
BENCHMARK(BM_DrawOpaqueWindowPicture);

QOR_PEER_PAIR("BM_DrawOpaqueWindowPicture", "BM_MemcpyWindowPicture", 1.5, "the context's image draw alone");

} // namespace
