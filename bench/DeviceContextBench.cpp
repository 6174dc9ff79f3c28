// The updater's paint: a window-sized opaque picture through the device context into a
// flipped view's context, side by side with a plain copy of the same bytes (the copy is
// BM_MemcpyWindowPicture in DrawImageBench.cpp).

#include "PeerRatios.h"

#include "platform/coregraphics/Context.h"
#include "uia/DeviceContext.h"
#include "uia/resources/Picture.h"

#include <benchmark/benchmark.h>

#include <algorithm>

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
    if (!std::equal(store.pixels().begin(), store.pixels().end(), picture.getData()))
        state.SkipWithError("the store is not a copy of the picture");
    state.SetBytesProcessed(state.iterations() * std::int64_t(kW) * kH * 4);
}
BENCHMARK(BM_DeviceContextWindowPicture);

QOR_PEER_PAIR("BM_DeviceContextWindowPicture", "BM_MemcpyWindowPicture", 1.5,
              "627 x 335 opaque through the device context, against a memcpy of its bytes");

} // namespace
