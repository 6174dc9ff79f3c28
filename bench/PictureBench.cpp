#include "uia/resources/Picture.h"
#include "uia/resources/PictureSCALAR.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using Qor::UIA::Picture;

constexpr int s_w = 627;
constexpr int s_h = 335;
constexpr std::size_t s_pixels = std::size_t(s_w) * s_h;

void perPixel(benchmark::State& state)
{
    state.counters["ns/px"] = benchmark::Counter(double(state.iterations()) * double(s_pixels),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(s_pixels) * 4);
}

std::unique_ptr<Picture> makePicture(std::uint32_t fill, bool alpha)
{
    auto p = std::make_unique<Picture>();
    p->setSize(s_w, s_h);
    p->clear(fill);
    p->setAlphaChannel(alpha);
    return p;
}

bool allEqual(const Picture& p, std::uint32_t v)
{
    for (std::size_t i = 0; i < s_pixels; ++i)
        if (p.getData()[i] != v)
            return false;
    return true;
}

void BM_MemsetBound(benchmark::State& state)
{
    std::vector<std::uint32_t> buf(s_pixels);
    for (auto _ : state) {
        std::memset(buf.data(), 0x5A, s_pixels * 4);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_MemsetBound);

void BM_FillOpaque(benchmark::State& state)
{
    const auto hold = makePicture(0, false);
    Picture& p = *hold;
    p.fillArea(0, 0, s_w, s_h, 0xFF336699);
    if (!allEqual(p, 0xFF336699))
        state.SkipWithError("fill wrong");
    for (auto _ : state) {
        p.fillArea(0, 0, s_w, s_h, 0xFF336699);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_FillOpaque);

void BM_MemcpyBound(benchmark::State& state)
{
    std::vector<std::uint32_t> a(s_pixels, 1), b(s_pixels);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), s_pixels * 4);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_MemcpyBound);

void BM_CopyRows(benchmark::State& state)
{
    const auto srcHold = makePicture(0x00ABCDEF, false);
    const Picture& src = *srcHold;
    const auto dstHold = makePicture(0, false);
    Picture& dst = *dstHold;
    dst.copyAreaUC(0, 0, s_w, s_h, src, 0, 0);
    if (!allEqual(dst, 0x00ABCDEF))
        state.SkipWithError("copy wrong");
    for (auto _ : state) {
        dst.copyAreaUC(0, 0, s_w, s_h, src, 0, 0);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_CopyRows);

// Varied source alpha onto an opaque destination, the usual case once a background is painted.
void BM_BlendOntoOpaque(benchmark::State& state)
{
    const auto srcHold = makePicture(0, true);
    Picture& src = *srcHold;
    std::mt19937 rng(1);
    for (std::size_t i = 0; i < s_pixels; ++i)
        src.getData()[i] = std::uint32_t(rng());
    const auto dstHold = makePicture(0xFF808080, false);
    Picture& dst = *dstHold;
    const auto bgHold = makePicture(0xFF808080, false);
    const Picture& background = *bgHold;
    dst.copyAreaUC(0, 0, s_w, s_h, src, 0, 0);
    for (std::size_t i = 0; i < s_pixels; ++i)
        if (dst.getData()[i] != Qor::UIA::PictureSCALAR::blendNormal(src.getData()[i], 0xFF808080)) {
            state.SkipWithError("blend wrong");
            break;
        }
    for (auto _ : state) {
        state.PauseTiming();
        dst.copyAreaUC(0, 0, s_w, s_h, background, 0, 0);
        state.ResumeTiming();
        dst.copyAreaUC(0, 0, s_w, s_h, src, 0, 0);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_BlendOntoOpaque);

void BM_FillTranslucent(benchmark::State& state)
{
    const auto hold = makePicture(0xFF808080, false);
    Picture& p = *hold;
    for (auto _ : state) {
        p.fillArea(0, 0, s_w, s_h, 0x80336699);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_FillTranslucent);

// A line whose ends lie 10^9 pixels outside the picture costs what its visible part costs: each
// pair below draws the same 627 visible pixels, once from far off and once from the edges.
constexpr int s_far = 1000000000;

std::size_t changedPixels(const Picture& p, std::uint32_t background)
{
    std::size_t n = 0;
    for (std::size_t i = 0; i < s_pixels; ++i)
        n += p.getData()[i] != background;
    return n;
}

void linePair(benchmark::State& state, bool far, bool antiAliased)
{
    const auto hold = makePicture(0xFFFFFFFF, false);
    Picture& p = *hold;
    const auto draw = [&] {
        if (antiAliased)
            p.drawLineAA(far ? -float(s_far) : 0.f, 100.5f, far ? float(s_far) : float(s_w), 100.5f, 0xFF000000);
        else
            p.drawLine(far ? -s_far : 0, 100, far ? s_far : s_w, far ? 101 : 100, 0xFF000000);
    };
    draw();
    if (changedPixels(p, 0xFFFFFFFF) != (antiAliased ? 2u : 1u) * s_w)
        state.SkipWithError("line wrong");
    for (auto _ : state) {
        draw();
        benchmark::ClobberMemory();
    }
    state.counters["ns/px"] = benchmark::Counter(double(state.iterations()) * s_w,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_LineVisible(benchmark::State& state) { linePair(state, false, false); }
void BM_LineFarOff(benchmark::State& state) { linePair(state, true, false); }
void BM_LineAAVisible(benchmark::State& state) { linePair(state, false, true); }
void BM_LineAAFarOff(benchmark::State& state) { linePair(state, true, true); }
BENCHMARK(BM_LineVisible);
BENCHMARK(BM_LineFarOff);
BENCHMARK(BM_LineAAVisible);
BENCHMARK(BM_LineAAFarOff);

} // namespace
