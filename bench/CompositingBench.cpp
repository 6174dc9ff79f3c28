// Compositing: the updater's window scene, and straight-alpha pictures blended onto translucent
// ones against pixman's OVER on the same pixels (premultiplied, as pixman keeps them).
#include "PeerRatios.h"
#include "PixmanPeer.h"

#include "IconPainter.h"
#include "ShapeCanvas.h"
#include "uia/resources/Picture.h"
#include "uia/resources/PictureCombiner.h"
#include "uia/resources/PictureSCALAR.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace {

using Qor::GP::Rect;
using Qor::UIA::Picture;
namespace F = Qor::UIA::PictureCombinerFunctors;

std::unique_ptr<Picture> picture(int w, int h, std::uint32_t fill, bool alpha)
{
    auto p = std::make_unique<Picture>();
    p->setSize(w, h);
    p->clear(fill);
    p->setAlphaChannel(alpha);
    return p;
}

// A nine-patch with transparent corners, translucent edges and a translucent centre.
std::unique_ptr<Picture> panel(int size, int margin, std::uint32_t centre)
{
    auto p = picture(size, size, 0xC0FFFFFF, true);
    p->setAreaColor({margin, margin, size - margin, size - margin}, centre);
    for (const Rect& corner : {Rect{0, 0, 3, 3}, Rect{size - 3, 0, size, 3}, Rect{0, size - 3, 3, size},
                               Rect{size - 3, size - 3, size, size}})
        p->setAreaColor(corner, 0);
    p->setVertResizable(true);
    p->setHorzResizable(true);
    p->setFixedTop(margin);
    p->setFixedBottom(margin);
    p->setFixedLeft(margin);
    p->setFixedRight(margin);
    p->initEmptyAreaFlags();
    return p;
}

struct Skin {
    std::unique_ptr<Picture> background = picture(627, 335, 0xFF203040, false);
    std::unique_ptr<Picture> panelPic = panel(30, 10, 0x80102030);
    std::unique_ptr<Picture> button = panel(24, 8, 0xFF3060C0);
    std::unique_ptr<Picture> icon = picture(32, 32, 0xA0E0E0E0, true);
    std::unique_ptr<Picture> wheel = [] {
        auto p = picture(32, 32 * 12, 0x80FFFFFF, true);
        p->setNumAnimations(12);
        return p;
    }();
};

// The updater's window (the time per iteration is the time per frame, against the 40 ms
// tick): background, four panels, three buttons, icons and the progress wheel.
void composeScene(Picture& out, const Skin& skin)
{
    out.putPicture<F::CopySource>(0, 0, *skin.background, 0);
    for (const Rect& r : {Rect{16, 50, 311, 250}, Rect{316, 50, 611, 250}, Rect{16, 255, 611, 290},
                          Rect{0, 0, 627, 44}})
        out.putStretched<F::CopySource>(r, *skin.panelPic, 0);
    for (int i = 0; i < 3; ++i)
        out.putStretched<F::CopySource>({300 + i * 105, 296, 400 + i * 105, 326}, *skin.button, 0);
    for (int i = 0; i < 6; ++i)
        out.putPicture<F::BlendUsingAlpha>(30 + i * 44, 70, *skin.icon, 0);
    out.putPicture<F::CopySource>(297, 140, *skin.wheel, 5);
}

void BM_ComposeWindowScene(benchmark::State& state)
{
    const Skin skin;
    const auto out = picture(627, 335, 0, false);
    composeScene(*out, skin);
    // Outside every panel the background shows; inside a panel its centre is composited once.
    const std::uint32_t centre = Qor::UIA::PictureSCALAR::blendNormal(0x80102030, 0xFF203040);
    if (out->getPixelUC(5, 300) != 0xFF203040 || out->getPixelUC(200, 200) != centre) {
        state.SkipWithError("scene composed wrongly");
        return;
    }
    for (auto _ : state) {
        composeScene(*out, skin);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ComposeWindowScene)->Unit(benchmark::kMillisecond);

// --- straight alpha onto translucent pictures, against pixman OVER --------------------------

constexpr int s_w = 627;
constexpr int s_h = 335;

/// One blend case: a destination picture to restore before every blend, and what to blend
/// where, given once in straight alpha for the project and once premultiplied for pixman.
struct BlendCase {
    std::unique_ptr<Picture> background;
    std::unique_ptr<Picture> source;
    std::vector<Qor::GP::Point> places;
};

// Random words with alpha 0 to 255 onto random translucent words (alpha 1 to 254).
BlendCase randomCase()
{
    BlendCase c;
    std::mt19937 rng(3);
    c.source = picture(s_w, s_h, 0, true);
    for (int i = 0; i < s_w * s_h; ++i)
        c.source->getData()[i] = std::uint32_t(rng());
    c.background = picture(s_w, s_h, 0, true);
    for (int i = 0; i < s_w * s_h; ++i)
        c.background->getData()[i] = (std::uint32_t(rng()) & 0x00FFFFFF) | ((1 + rng() % 254) << 24);
    c.places = {{0, 0}};
    return c;
}

// The status icon of the skin at twice its size (transparent corners, an opaque disc with
// anti-aliased edges), 32 times onto a translucent panel colour.
BlendCase iconCase()
{
    BlendCase c;
    c.source = picture(72, 72, 0, true);
    Qor::Skin::ShapeCanvas canvas(*c.source, 2.0f);
    Qor::Skin::IconPainter::paintStatus(canvas, Qor::Skin::IconPainter::Kind::ok, 36.0f);
    c.background = picture(s_w, s_h, 0xC0E8EEF4, true);
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 8; ++col)
            c.places.push_back({4 + col * 77, 4 + row * 82});
    return c;
}

void blendQor(Picture& dst, const BlendCase& c)
{
    for (const Qor::GP::Point& p : c.places)
        dst.putPicture<F::CopySource>(p.x, p.y, *c.source, 0);
}

/// The case's pixels premultiplied in pixman images over our own buffers.
struct PixmanCase {
    std::vector<std::uint32_t> background, source, out;
    pixman_image_t* src = nullptr;
    pixman_image_t* dst = nullptr;

    explicit PixmanCase(const BlendCase& c)
    {
        const auto premultiply = [](const Picture& p) {
            std::vector<std::uint32_t> v(p.getData(), p.getData() + p.getWidth() * p.getHeight());
            std::transform(v.begin(), v.end(), v.begin(), QorBench::premultiplied);
            return v;
        };
        background = premultiply(*c.background);
        source = premultiply(*c.source);
        out = background;
        src = pixman_image_create_bits(PIXMAN_a8r8g8b8, c.source->getWidth(), c.source->getHeight(), source.data(),
                                       c.source->getWidth() * 4);
        dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, s_w, s_h, out.data(), s_w * 4);
    }
    ~PixmanCase()
    {
        pixman_image_unref(src);
        pixman_image_unref(dst);
    }
    PixmanCase(const PixmanCase&) = delete;
    PixmanCase& operator=(const PixmanCase&) = delete;

    void blend(const BlendCase& c)
    {
        for (const Qor::GP::Point& p : c.places)
            pixman_image_composite32(PIXMAN_OP_OVER, src, nullptr, dst, 0, 0, 0, 0, p.x, p.y, c.source->getWidth(),
                                     c.source->getHeight());
    }
};

// The largest difference of a premultiplied channel between the project's words (premultiplied)
// and pixman's; the two round differently, by a step or two at most.
int largestDifference(const BlendCase& c)
{
    const auto dst = picture(s_w, s_h, 0, true);
    std::memcpy(dst->getData(), c.background->getData(), std::size_t(s_w) * s_h * 4);
    blendQor(*dst, c);
    PixmanCase peer(c);
    peer.blend(c);
    return QorBench::largestPremultipliedDifference(dst->getData(), peer.out.data(), std::size_t(s_w) * s_h);
}

constexpr int s_tolerance = 2;

bool resultsAgree(benchmark::State& state, const BlendCase& c)
{
    const int worst = largestDifference(c);
    state.counters["maxdiff"] = worst;
    if (worst > s_tolerance) {
        state.SkipWithError("the project and pixman disagree");
        return false;
    }
    return true;
}

void perPixel(benchmark::State& state, const BlendCase& c)
{
    const double pixels = double(c.places.size()) * c.source->getWidth() * c.source->getHeight();
    state.counters["ns/px"] =
        benchmark::Counter(double(state.iterations()) * pixels, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

template <BlendCase (*Make)()>
void BM_BlendQor(benchmark::State& state)
{
    const BlendCase c = Make();
    if (!resultsAgree(state, c))
        return;
    const auto dst = picture(s_w, s_h, 0, true);
    const std::size_t bytes = std::size_t(s_w) * s_h * 4;
    for (auto _ : state) {
        state.PauseTiming();
        std::memcpy(dst->getData(), c.background->getData(), bytes);
        state.ResumeTiming();
        blendQor(*dst, c);
        benchmark::ClobberMemory();
    }
    perPixel(state, c);
}

template <BlendCase (*Make)()>
void BM_BlendPixman(benchmark::State& state)
{
    const BlendCase c = Make();
    if (!resultsAgree(state, c))
        return;
    PixmanCase peer(c);
    for (auto _ : state) {
        state.PauseTiming();
        peer.out = peer.background;
        state.ResumeTiming();
        peer.blend(c);
        benchmark::ClobberMemory();
    }
    perPixel(state, c);
}

BENCHMARK_TEMPLATE(BM_BlendQor, randomCase)->Name("BlendOntoTranslucent/qor")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_BlendPixman, randomCase)->Name("BlendOntoTranslucent/pixman")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_BlendQor, iconCase)->Name("BlendIconOntoTranslucent/qor")->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_BlendPixman, iconCase)->Name("BlendIconOntoTranslucent/pixman")->Unit(benchmark::kMicrosecond);
QOR_PEER_PAIR("BlendOntoTranslucent/qor", "BlendOntoTranslucent/pixman", 2.0,
              "627 x 335 random straight alpha onto random translucent words");
QOR_PEER_PAIR("BlendIconOntoTranslucent/qor", "BlendIconOntoTranslucent/pixman", 1.3,
              "the 72 x 72 status icon, 32 times onto a translucent panel");

} // namespace
