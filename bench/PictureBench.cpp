/*
 * Times pixel operations of the project's Picture on a 627 x 335 surface beside the same
 * operations in pixman, with a memset floor and line drawing whose ends lie far off. Each pair is
 * a constexpr PeerCase holding a start colour and one function per side. BM_PeerOurs and
 * BM_PeerPixman first check that both sides give the same words from that start, then time the
 * operation on one kept destination, refilled outside the timing when the case asks for it. The
 * shared sources are built once by sources(), and QOR_PEER_PAIR hands each pair's names and goal
 * to the ratio printout.
 */
#include "PeerRatios.h"
#include "PixmanPeer.h"

#include "uia/resources/Picture.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using Qor::UIA::Picture;

constexpr int s_w = 627;
constexpr int s_h = 335;
// 627 * 335 = 210,045 pixels, one 32-bit word each.
constexpr std::size_t s_pixels = std::size_t(s_w) * s_h;

void perPixel(benchmark::State& state)
{
    // kIsRate divides by the elapsed seconds and kInvert flips the result, so the counter reads
    // time per pixel. For example, 100 iterations over 210,045 pixels in 0.021 s gives about 1e-9
    // s, which is 1 ns per pixel.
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

void BM_MemsetBound(benchmark::State& state)
{
    std::vector<std::uint32_t> buf(s_pixels);
    for (auto _ : state) {
        // Writes the same byte count with no arithmetic, as a floor for the fills. ClobberMemory
        // keeps the stores from being dropped.
        std::memset(buf.data(), 0x5A, s_pixels * 4);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}
BENCHMARK(BM_MemsetBound);

// --- fills, copies and blends beside pixman -----------------------------------------------
// Each pair starts from the same destination words; before timing, both sides run once from
// there and must give the same words (blends: within pixman's rounding of premultiplied words).

/// The sources the pairs copy and blend, in straight alpha for the project and premultiplied
/// for pixman, made once.
struct Sources {
    // With the alpha flag off, the words, whose alpha byte is 0, are copied as they are.
    std::unique_ptr<Picture> raw = makePicture(0x00ABCDEF, false);  // no alpha flag: copied as it is
    std::unique_ptr<Picture> varied = [] {
        auto p = makePicture(0, true);
        // The fixed seed gives every run and both sides the same random words, random alpha bytes
        // included.
        std::mt19937 rng(1);
        for (std::size_t i = 0; i < s_pixels; ++i)
            p->getData()[i] = std::uint32_t(rng());
        return p;
    }();
    // Members are built in declaration order. raw and varied exist before these copies read them,
    // and the copies exist before the pixman images wrap their buffers, so reordering the members
    // would read unbuilt ones.
    std::vector<std::uint32_t> rawWords{raw->getData(), raw->getData() + s_pixels};
    std::vector<std::uint32_t> variedPremultiplied = [this] {
        std::vector<std::uint32_t> v(varied->getData(), varied->getData() + s_pixels);
        std::transform(v.begin(), v.end(), v.begin(), QorBench::premultiplied);
        return v;
    }();
    QorBench::PixmanImage rawPeer = QorBench::pixmanImageOver(rawWords.data(), s_w, s_h);
    QorBench::PixmanImage variedPeer = QorBench::pixmanImageOver(variedPremultiplied.data(), s_w, s_h);
};

const Sources& sources()
{
    static const Sources s_sources;
    return s_sources;
}

/// One pair: the destination's words before each run, whether they are put back before every
/// run (else each run works on the last one's result, on both sides alike), and the operation
/// on each side.
struct PeerCase {
    std::uint32_t background;
    bool restore;
    bool premultiply;  ///< the results compared premultiplied, within pixman's rounding
    void (*ours)(Picture&);
    void (*theirs)(pixman_image_t*);
};

// The largest difference largestPremultipliedDifference may report for the two sides to still
// agree when the results are compared premultiplied.
constexpr int s_rounding = 2;

// Runs each side once, on a fresh buffer filled with the case's background. The results are
// compared exactly, or premultiplied within s_rounding. A disagreement marks the run as an error
// so no timing is reported.
bool resultsAgree(benchmark::State& state, const PeerCase& c)
{
    const auto mine = makePicture(c.background, false);
    c.ours(*mine);
    std::vector<std::uint32_t> theirs(s_pixels, c.background);
    c.theirs(QorBench::pixmanImageOver(theirs.data(), s_w, s_h).get());
    const bool agree =
        c.premultiply ? QorBench::largestPremultipliedDifference(mine->getData(), theirs.data(), s_pixels) <= s_rounding
                      : std::equal(theirs.begin(), theirs.end(), mine->getData());
    if (!agree)
        state.SkipWithError("the project and pixman disagree");
    return agree;
}

// The case is bound at compile time by reference, so both templates read the same PeerCase object.
template <const PeerCase& C>
void BM_PeerOurs(benchmark::State& state)
{
    if (!resultsAgree(state, C))
        return;
    const auto hold = makePicture(C.background, false);
    Picture& p = *hold;
    for (auto _ : state) {
        // The refill is kept out of the timing. Of the cases below, only s_blendOntoOpaque sets
        // restore.
        if (C.restore) {
            state.PauseTiming();
            p.clear(C.background);
            state.ResumeTiming();
        }
        C.ours(p);
        benchmark::ClobberMemory();
    }
    perPixel(state);
}

template <const PeerCase& C>
void BM_PeerPixman(benchmark::State& state)
{
    if (!resultsAgree(state, C))
        return;
    std::vector<std::uint32_t> words(s_pixels, C.background);
    // The image wraps words directly, so refilling the vector changes what pixman draws onto.
    const QorBench::PixmanImage image = QorBench::pixmanImageOver(words.data(), s_w, s_h);
    for (auto _ : state) {
        if (C.restore) {
            state.PauseTiming();
            std::fill(words.begin(), words.end(), C.background);
            state.ResumeTiming();
        }
        C.theirs(image.get());
        benchmark::ClobberMemory();
    }
    perPixel(state);
}

void pixmanFill(pixman_image_t* dst, pixman_op_t op, std::uint32_t colour)
{
    // pixman takes a premultiplied colour. An opaque colour such as 0xFF336699 comes through
    // premultiplying unchanged.
    const pixman_color_t c = QorBench::pixmanColour(QorBench::premultiplied(colour));
    const pixman_box32_t box{0, 0, s_w, s_h};
    pixman_image_fill_boxes(op, dst, &c, 1, &box);
}

void pixmanComposite(pixman_image_t* dst, pixman_op_t op, pixman_image_t* src)
{
    // No mask, all offsets 0, and the whole surface.
    pixman_image_composite32(op, src, nullptr, dst, 0, 0, 0, 0, 0, 0, s_w, s_h);
}

constexpr std::uint32_t s_opaqueColour = 0xFF336699;
constexpr std::uint32_t s_translucentColour = 0x80336699;

// The fields are, in order, background, restore, premultiply, ours and theirs. An opaque fill with
// SRC from 0 must match exactly.
constexpr PeerCase s_fillOpaque{
    0, false, false, [](Picture& p) { p.fillArea(0, 0, s_w, s_h, s_opaqueColour); },
    [](pixman_image_t* dst) { pixmanFill(dst, PIXMAN_OP_SRC, s_opaqueColour); }};
// Translucent onto opaque: each run blends onto the last one's result.
constexpr PeerCase s_fillTranslucent{
    0xFF808080, false, true, [](Picture& p) { p.fillArea(0, 0, s_w, s_h, s_translucentColour); },
    [](pixman_image_t* dst) { pixmanFill(dst, PIXMAN_OP_OVER, s_translucentColour); }};
// The raw source has its alpha flag off, so the project's copy is compared exactly with pixman's
// SRC composite.
constexpr PeerCase s_copyRows{
    0, false, false, [](Picture& p) { p.copyAreaUC(0, 0, s_w, s_h, *sources().raw, 0, 0); },
    [](pixman_image_t* dst) { pixmanComposite(dst, PIXMAN_OP_SRC, sources().rawPeer.get()); }};
// Varied source alpha onto an opaque destination, the usual case once a background is painted.
constexpr PeerCase s_blendOntoOpaque{
    0xFF808080, true, true, [](Picture& p) { p.copyAreaUC(0, 0, s_w, s_h, *sources().varied, 0, 0); },
    [](pixman_image_t* dst) { pixmanComposite(dst, PIXMAN_OP_OVER, sources().variedPeer.get()); }};

// The explicit names are the strings the QOR_PEER_PAIR lines below use to find each pair.
BENCHMARK_TEMPLATE(BM_PeerOurs, s_fillOpaque)->Name("BM_FillOpaque");
BENCHMARK_TEMPLATE(BM_PeerPixman, s_fillOpaque)->Name("BM_FillOpaquePixman");
BENCHMARK_TEMPLATE(BM_PeerOurs, s_copyRows)->Name("BM_CopyRows");
BENCHMARK_TEMPLATE(BM_PeerPixman, s_copyRows)->Name("BM_CopyRowsPixman");
BENCHMARK_TEMPLATE(BM_PeerOurs, s_blendOntoOpaque)->Name("BM_BlendOntoOpaque");
BENCHMARK_TEMPLATE(BM_PeerPixman, s_blendOntoOpaque)->Name("BM_BlendOntoOpaquePixman");
BENCHMARK_TEMPLATE(BM_PeerOurs, s_fillTranslucent)->Name("BM_FillTranslucent");
BENCHMARK_TEMPLATE(BM_PeerPixman, s_fillTranslucent)->Name("BM_FillTranslucentPixman");
QOR_PEER_PAIR("BM_FillOpaque", "BM_FillOpaquePixman", 1.0, "627 x 335 opaque fill, pixman_image_fill_boxes SRC");
QOR_PEER_PAIR("BM_CopyRows", "BM_CopyRowsPixman", 1.0, "627 x 335 copy of whole rows, pixman SRC");
QOR_PEER_PAIR("BM_BlendOntoOpaque", "BM_BlendOntoOpaquePixman", 1.0,
              "627 x 335 random straight alpha onto opaque words, pixman OVER premultiplied");
QOR_PEER_PAIR("BM_FillTranslucent", "BM_FillTranslucentPixman", 1.0,
              "627 x 335 fill of alpha 0x80 onto opaque words, pixman_image_fill_boxes OVER");

// A line whose ends lie 10^9 pixels outside the picture costs what its visible part costs: each
// pair below draws the same 627 visible pixels, once from far off and once from the edges.
constexpr int s_far = 1000000000;

// Counts the words that differ from background; used only to check a line before timing.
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
    // The anti-aliased line lies at y = 100.5, halfway between two rows, so it touches two of
    // them: 2 * 627 = 1254 changed pixels. The plain far line runs from row 100 to row 101 but
    // still sets one pixel per column, 627 in all.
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
    // The rate is per visible line pixel, s_w per iteration, not per picture pixel.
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
// Here the second name is the visible-only case, so the ratio is far-off time over visible time,
// with 1.2 as its goal.
QOR_PEER_PAIR("BM_LineFarOff", "BM_LineVisible", 1.2, "ends 10^9 pixels off cost nothing (no pixman peer)");
QOR_PEER_PAIR("BM_LineAAFarOff", "BM_LineAAVisible", 1.2, "the same anti-aliased (no pixman peer)");

} // namespace
