// Smooth (alpha-weighted bilinear) scaling of a window-sized picture, down from backing scale
// 2 and up to it, beside pixman's bilinear filter on the same pixels premultiplied (its own
// format, so the peer pays no conversion).

#include "PeerRatios.h"

#include "uia/resources/PictureScaling.h"

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kW = 627, kH = 335;

struct tCase {
    // w x h is the source size and w2 x h2 the target size.
    int w, h, w2, h2;
};
constexpr tCase kDown{2 * kW, 2 * kH, kW, kH};
constexpr tCase kUp{kW, kH, 2 * kW, 2 * kH};

/// An icon-like picture: soft shapes with translucent edges on a transparent ground.
std::vector<std::uint32_t> straightPicture(int w, int h)
{
    std::vector<std::uint32_t> px(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int d = std::abs((x % 97) - 48) + std::abs((y % 61) - 30);
            // Manhattan distance from the centre of a 97 by 61 tile. Pixels are opaque below 40,
            // then fall by 15 a step (d = 40 gives 255, d = 55 gives 30), and are transparent from
            // 56.
            const std::uint32_t a = d < 40 ? 255u : d < 56 ? std::uint32_t(255 - (d - 40) * 15) : 0u;
            // Straight alpha: red follows x, green follows y and blue is fixed, whatever the
            // alpha, so transparent pixels still carry colour that only premultiplying zeroes.
            px[std::size_t(y) * w + x] = a << 24 | std::uint32_t(x * 255 / w) << 16 | std::uint32_t(y * 255 / h) << 8 | 0x60u;
        }
    return px;
}

std::uint32_t premultiplied(std::uint32_t p)
{
    const std::uint32_t a = p >> 24;
    // Rounds to nearest: red 0xFF under alpha 0x80 gives (255 * 128 + 127) / 255 = 128.
    const auto c = [a](std::uint32_t v) { return (v * a + 127) / 255; };
    return a << 24 | c((p >> 16) & 0xFF) << 16 | c((p >> 8) & 0xFF) << 8 | c(p & 0xFF);
}

struct PixmanImageDeleter {
    void operator()(pixman_image_t* image) const { pixman_image_unref(image); }
};
using PixmanImage = std::unique_ptr<pixman_image_t, PixmanImageDeleter>;

/// pixman's bilinear resampling, pixel centres onto pixel centres, edges padded.
struct PixmanScaler {
    // The images point into src and dst without copying them, so both vectors must outlive the
    // scaler and keep their storage.
    PixmanScaler(std::vector<std::uint32_t>& src, std::vector<std::uint32_t>& dst, const tCase& c)
        : source(pixman_image_create_bits(PIXMAN_a8r8g8b8, c.w, c.h, src.data(), c.w * 4)),
          target(pixman_image_create_bits(PIXMAN_a8r8g8b8, c.w2, c.h2, dst.data(), c.w2 * 4))
    {
        pixman_transform_t scale;
        // pixman's transform maps target coordinates to source ones, hence source size over target
        // size: 2.0 when scaling down, 0.5 when scaling up.
        pixman_transform_init_scale(&scale, pixman_double_to_fixed(double(c.w) / c.w2),
                                    pixman_double_to_fixed(double(c.h) / c.h2));
        pixman_image_set_transform(source.get(), &scale);
        pixman_image_set_filter(source.get(), PIXMAN_FILTER_BILINEAR, nullptr, 0);
        // Pad repeats the edge pixels, so samples beyond the border take the nearest edge colour
        // instead of transparent black.
        pixman_image_set_repeat(source.get(), PIXMAN_REPEAT_PAD);
        width = c.w2;
        height = c.h2;
    }
    void run() const
    {
        // SRC replaces the target's pixels instead of blending over them, so whatever an earlier
        // run left there does not matter.
        pixman_image_composite32(PIXMAN_OP_SRC, source.get(), nullptr, target.get(), 0, 0, 0, 0, 0, 0, width, height);
    }
    PixmanImage source, target;
    int width = 0, height = 0;
};

/// Our words, premultiplied, against pixman's: within 3 on every byte (pixman weighs with 7
/// bits, we with floats).
bool sameResult(const tCase& c)
{
    auto straight = straightPicture(c.w, c.h);
    std::vector<std::uint32_t> ours(std::size_t(c.w2) * c.h2), theirs(ours.size());
    // Must run first, on the straight words, because the loop below premultiplies the same vector
    // in place for pixman.
    Qor::UIA::resizeSmooth(straight.data(), std::size_t(c.w), std::size_t(c.h), ours.data(), std::size_t(c.w2),
                           std::size_t(c.h2));
    for (std::uint32_t& p : straight)
        p = premultiplied(p);
    PixmanScaler(straight, theirs, c).run();
    for (std::size_t i = 0; i < ours.size(); ++i) {
        // Our result is straight and is premultiplied before the comparison; pixman's already is.
        const std::uint32_t a = premultiplied(ours[i]), b = theirs[i];
        for (int shift : {0, 8, 16, 24})
            if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 3)
                return false;
    }
    return true;
}

void ours(benchmark::State& state, const tCase& c)
{
    // The check runs on every start of this benchmark, outside the timed loop. A disagreement
    // skips the benchmark before its loop is entered.
    if (!sameResult(c))
        state.SkipWithError("the scalers disagree");
    const auto src = straightPicture(c.w, c.h);
    std::vector<std::uint32_t> dst(std::size_t(c.w2) * c.h2);
    for (auto _ : state) {
        Qor::UIA::resizeSmooth(src.data(), std::size_t(c.w), std::size_t(c.h), dst.data(), std::size_t(c.w2),
                               std::size_t(c.h2));
        benchmark::DoNotOptimize(dst.data());
        // Makes the stores into dst count as observable, so the scaling cannot be dropped as
        // unused.
        benchmark::ClobberMemory();
    }
    // Items are target pixels: 627 * 335 = 210,045 when scaling down and 1254 * 670 = 840,180 when
    // scaling up.
    state.SetItemsProcessed(state.iterations() * std::int64_t(c.w2) * c.h2);
}

void peer(benchmark::State& state, const tCase& c)
{
    auto src = straightPicture(c.w, c.h);
    // The source is premultiplied and the scaler built before the loop, so the timed part is the
    // composite alone.
    for (std::uint32_t& p : src)
        p = premultiplied(p);
    std::vector<std::uint32_t> dst(std::size_t(c.w2) * c.h2);
    const PixmanScaler scaler(src, dst, c);
    for (auto _ : state) {
        scaler.run();
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(c.w2) * c.h2);
}

void BM_ScaleSmoothDown(benchmark::State& state) { ours(state, kDown); }
void BM_ScaleSmoothDownPixman(benchmark::State& state) { peer(state, kDown); }
void BM_ScaleSmoothUp(benchmark::State& state) { ours(state, kUp); }
void BM_ScaleSmoothUpPixman(benchmark::State& state) { peer(state, kUp); }
BENCHMARK(BM_ScaleSmoothDown)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleSmoothDownPixman)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleSmoothUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScaleSmoothUpPixman)->Unit(benchmark::kMicrosecond);

QOR_PEER_PAIR("BM_ScaleSmoothDown", "BM_ScaleSmoothDownPixman", 1.5, "1254 x 670 to 627 x 335, straight alpha in and out");
QOR_PEER_PAIR("BM_ScaleSmoothUp", "BM_ScaleSmoothUpPixman", 1.5, "627 x 335 to 1254 x 670");

} // namespace
