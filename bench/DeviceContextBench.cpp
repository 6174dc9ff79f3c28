// The updater's paint: a window-sized opaque picture through the device context into a
// flipped view's context, side by side with a plain copy of the same bytes (the copy is
// BM_MemcpyWindowPicture in DrawImageBench.cpp).

#include "platform/coregraphics/Context.h"
#include "uia/DeviceContext.h"
#include "uia/resources/Picture.h"

#include <benchmark/benchmark.h>

namespace {

using namespace platform::cg;

constexpr int kW = 627, kH = 335;

void BM_DeviceContextWindowPicture(benchmark::State& state)
{
    Qor::UIA::Picture picture;
    picture.setSize(kW, kH);
    picture.clear(0xFF336699u);
    BackingStore store(kW, kH);
    Qor::UIA::DeviceContext dc(0, 0);
    for (auto _ : state) {
        CGContext context(store, 1);
        context.translateCTM(0, kH);
        context.scaleCTM(1, -1);
        dc.attachOSHandle(&context);
        dc.updateFromPicture(picture, false);
        dc.detachOSHandle();
        benchmark::DoNotOptimize(store.row(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(kW) * kH * 4);
}
BENCHMARK(BM_DeviceContextWindowPicture);

} // namespace
