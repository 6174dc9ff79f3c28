#include "uia/resources/Picture.h"
#include "uia/resources/PictureScaling.h"
#include "uia/resources/ReaderTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using Qor::UIA::Picture;
using Qor::UIA::Testing::channelDistance;

std::unique_ptr<Picture> pictureOf(int w, int h, std::uint32_t (*pixel)(int, int))
{
    auto p = std::make_unique<Picture>();
    EXPECT_TRUE(p->setSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->getPixelsUC(x, y)[0] = pixel(x, y);
    p->setAlphaChannel(true);
    return p;
}

/// An icon on a transparent black background: a ring of alpha 0 around coloured pixels, some
/// of them translucent.
std::uint32_t icon(int x, int y)
{
    if (x == 0 || y == 0 || x == 5 || y == 5)
        return 0x00000000;
    const std::uint32_t alpha = (x + y) % 3 == 0 ? 0x80 : 0xFF;
    return alpha << 24 | std::uint32_t(40 * x + 20) << 16 | std::uint32_t(200 - 30 * y) << 8 | 0xE0;
}

using Channels = std::array<double, 4>; // alpha, then red, green, blue weighted by alpha

Channels premultiplied(std::uint32_t p)
{
    const double a = p >> 24;
    return {a, ((p >> 16) & 0xFF) * a / 255, ((p >> 8) & 0xFF) * a / 255, (p & 0xFF) * a / 255};
}

/// Interpolated by alpha-weighted channels and turned back into straight colour; 0 where alpha
/// rounds to 0.
std::uint32_t straight(const Channels& c)
{
    const long a = std::lround(c[0]);
    if (a == 0)
        return 0;
    const auto channel = [&](double v) { return std::uint32_t(std::clamp(std::lround(v * 255 / c[0]), 0L, 255L)); };
    return std::uint32_t(a) << 24 | channel(c[1]) << 16 | channel(c[2]) << 8 | channel(c[3]);
}

/// Bilinear reference with pixel centres onto pixel centres and clamped edges.
std::uint32_t bilinear(const Picture& src, int x, int y, int w2, int h2)
{
    const auto position = [](int d, int dn, int sn) {
        return std::clamp((d + 0.5) * sn / dn - 0.5, 0.0, double(sn - 1));
    };
    const double px = position(x, w2, src.getWidth());
    const double py = position(y, h2, src.getHeight());
    const int x0 = int(px), y0 = int(py);
    const int x1 = std::min(x0 + 1, src.getWidth() - 1), y1 = std::min(y0 + 1, src.getHeight() - 1);
    const double fx = px - x0, fy = py - y0;
    const Channels c00 = premultiplied(src.getPixelUC(x0, y0)), c10 = premultiplied(src.getPixelUC(x1, y0));
    const Channels c01 = premultiplied(src.getPixelUC(x0, y1)), c11 = premultiplied(src.getPixelUC(x1, y1));
    Channels c{};
    for (int i = 0; i < 4; ++i)
        c[i] = (c00[i] * (1 - fx) + c10[i] * fx) * (1 - fy) + (c01[i] * (1 - fx) + c11[i] * fx) * fy;
    return straight(c);
}

/// Mean of the n x n block that destination pixel (x, y) covers.
std::uint32_t blockMean(const Picture& src, int x, int y, int n)
{
    Channels c{};
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const Channels p = premultiplied(src.getPixelUC(x * n + i, y * n + j));
            for (int k = 0; k < 4; ++k)
                c[k] += p[k] / (n * n);
        }
    return straight(c);
}

TEST(PictureScaling, SmoothScalingWeightsColoursByAlpha)
{
    const auto src = pictureOf(6, 6, icon);
    for (const float scale : {2.5f, 1.5f, 1.f, 0.75f, 0.5f}) {
        SCOPED_TRACE(scale);
        const auto out = src->cloneAndScale(scale, Picture::eSamplingSmooth);
        const int w2 = out->getWidth(), h2 = out->getHeight();
        ASSERT_EQ(w2, std::lroundf(6 * scale));
        for (int y = 0; y < h2; ++y)
            for (int x = 0; x < w2; ++x)
                ASSERT_LE(channelDistance(out->getPixelUC(x, y), bilinear(*src, x, y, w2, h2)), 1)
                    << std::hex << out->getPixelUC(x, y) << " at " << std::dec << x << "," << y;
    }
    // Below half the size each destination pixel averages the source pixels it covers.
    const auto big = pictureOf(12, 12, [](int x, int y) {
        return (x * 7 + y * 3) % 4 == 0 ? 0u : std::uint32_t(0x40 + 15 * x) << 24 | std::uint32_t(20 * y) << 16 | 0xC0u;
    });
    const auto quarter = big->cloneAndScale(0.25f, Picture::eSamplingSmooth);
    ASSERT_EQ(quarter->getWidth(), 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_LE(channelDistance(quarter->getPixelUC(x, y), blockMean(*big, x, y, 4)), 1) << x << "," << y;
}

TEST(PictureScaling, SmoothScalingPlacesSourcePixels)
{
    // At three times the size the centre of destination pixel 3i + 1 is the centre of source
    // pixel i; the outer destination pixels hold the edge pixels.
    const auto src = pictureOf(4, 4, [](int x, int y) { return 0xFF000000u | std::uint32_t(x * 60) << 16 | std::uint32_t(y * 60); });
    const auto out = src->cloneAndScale(3.f, Picture::eSamplingSmooth);
    ASSERT_EQ(out->getWidth(), 12);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(out->getPixelUC(3 * i + 1, 3 * j + 1), src->getPixelUC(i, j)) << i << "," << j;
    EXPECT_EQ(out->getPixelUC(0, 0), src->getPixelUC(0, 0));
    EXPECT_EQ(out->getPixelUC(11, 11), src->getPixelUC(3, 3));
    EXPECT_EQ(out->getPixelUC(0, 11), src->getPixelUC(0, 3));
}

TEST(PictureScaling, ShrinkingKeepsThinLines)
{
    // A one-pixel black line on white, at every position, shrunk to a third: it always shows
    // as a third of black in the column (or row) that covers it.
    for (const bool vertical : {true, false})
        for (int line = 0; line < 30; ++line) {
            Picture src;
            ASSERT_TRUE(src.setSize(30, 30));
            src.clear(0xFFFFFFFF);
            if (vertical)
                src.setAreaColor({line, 0, line + 1, 30}, 0xFF000000);
            else
                src.setAreaColor({0, line, 30, line + 1}, 0xFF000000);
            const auto out = src.cloneAndScale(1.f / 3.f, Picture::eSamplingSmooth);
            ASSERT_EQ(out->getWidth(), 10);
            for (int y = 0; y < 10; ++y)
                for (int x = 0; x < 10; ++x) {
                    const bool covers = (vertical ? x : y) == line / 3;
                    ASSERT_LE(channelDistance(out->getPixelUC(x, y), covers ? 0xFFAAAAAAu : 0xFFFFFFFFu), 1)
                        << (vertical ? "column " : "row ") << line << " at " << x << "," << y;
                }
        }
}

TEST(PictureScaling, SizesAndMarginsRoundInFloat)
{
    struct Case {
        int size;
        float scale;
        int expected;
    };
    // 5 x 0.7f is 3.5f in float (3.4999999 in double); 7 x 0.3f is 2.1f.
    const Case cases[] = {{5, 0.7f, 4}, {7, 0.3f, 2}, {3, 1.5f, 5}, {10, 1.25f, 13}};
    for (const Case& c : cases) {
        Picture src;
        ASSERT_TRUE(src.setSize(c.size, 2 * c.size));
        src.clear(0xFF102030);
        src.setFixedTop(c.size);
        src.setFixedBottom(c.size);
        src.setFixedLeft(c.size);
        src.setFixedRight(c.size);
        for (const auto sampling : {Picture::eSamplingSmooth, Picture::eSamplingNearest}) {
            const auto out = src.cloneAndScale(c.scale, sampling);
            EXPECT_EQ(out->getWidth(), c.expected) << c.size << " x " << c.scale;
            EXPECT_EQ(out->getHeight(), std::lroundf(float(2 * c.size) * c.scale));
            EXPECT_EQ(out->getFixedTop(), c.expected);
            EXPECT_EQ(out->getFixedBottom(), c.expected);
            EXPECT_EQ(out->getFixedLeft(), c.expected);
            EXPECT_EQ(out->getFixedRight(), c.expected);
        }
    }
}

} // namespace

namespace {

TEST(PictureScaling, BilinearRoadGivesTheTapByTapPixelsToTheBit)
{
    // Every alpha, from transparent to opaque, in a noise that no two neighbours share, with
    // runs of transparent words (their colour bits set) and of opaque ones between.
    const auto noise = [](std::size_t w, std::size_t h, std::uint32_t seed) {
        std::vector<std::uint32_t> px(w * h);
        std::uint32_t state = seed;
        const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
        for (std::size_t i = 0; i < px.size();) {
            const std::uint32_t kind = next() >> 30;
            const std::size_t run = std::min<std::size_t>(next() >> 27, px.size() - i);
            for (std::size_t k = 0; k < run + 1 && i < px.size(); ++k, ++i) {
                const std::uint32_t word = next();
                px[i] = kind == 0 ? word & 0x00FFFFFFu : kind == 1 ? word | 0xFF000000u : word;
            }
        }
        return px;
    };
    const struct {
        std::size_t w, h, w2, h2;
    } cases[] = {
        {40, 30, 80, 60},     // twice the size
        {80, 60, 40, 30},     // half, the bilinear road's limit
        {41, 29, 97, 13},     // up across, down by less than half
        {37, 23, 29, 31},     // uneven ratios
        {1, 1, 5, 3},         // one source pixel
        {5, 1, 9, 1},         // one row
        {1, 7, 1, 13},        // one column
        {2, 2, 1, 1},         // one destination pixel
        {16, 16, 8, 9},       // whole blocks of eight, across
        {17, 9, 9, 17},       // one past a block, both ways
        {9, 5, 16, 3},        // a source one past a block onto whole blocks
        {8, 3, 15, 5},        // a whole source block onto one short of two
        {633, 7, 317, 11},    // a wide row, odd sizes
        {13, 11, 13, 11},     // the same size
        {26, 9, 13, 5},       // halved across, a short last block
        {34, 14, 17, 7},      // halved both ways
        {160, 40, 80, 20},    // halved both ways, whole blocks
        {90, 60, 40, 50},     // across below half: the general road, for both
    };
    using Resize = void (*)(const std::uint32_t*, std::size_t, std::size_t, std::uint32_t*, std::size_t, std::size_t);
    const struct {
        const char* name;
        Resize resize;
    } roads[] = {{"resizeSmooth", Qor::UIA::resizeSmooth}, {"resizeSmoothPortable", Qor::UIA::resizeSmoothPortable}};
    std::uint32_t seed = 12345;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " to " << c.w2 << "x" << c.h2);
        const std::vector<std::uint32_t> src = noise(c.w, c.h, seed++);
        std::vector<std::uint32_t> plain(c.w2 * c.h2, 0x12345678u);
        Qor::UIA::resizeSmoothByTaps(src.data(), c.w, c.h, plain.data(), c.w2, c.h2);
        for (const auto& road : roads) {
            SCOPED_TRACE(road.name);
            std::vector<std::uint32_t> fast(c.w2 * c.h2, 0xDEADBEEFu);
            road.resize(src.data(), c.w, c.h, fast.data(), c.w2, c.h2);
            EXPECT_EQ(fast, plain);
        }
    }
}

TEST(PictureScaling, TransparentBlocksKeepTheirNeighboursTaps)
{
    // Blocks of eight transparent words (colour bits set) beside blocks of eight opaque ones:
    // a destination pixel whose nearer tap is transparent still takes its share of the other.
    const struct {
        std::size_t w, h, w2, h2;
    } cases[] = {{16, 2, 32, 3}, {32, 3, 24, 2}, {24, 4, 12, 2}, {17, 1, 23, 1}, {40, 2, 41, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " to " << c.w2 << "x" << c.h2);
        std::vector<std::uint32_t> src(c.w * c.h);
        for (std::size_t i = 0; i < src.size(); ++i)
            src[i] = ((i % c.w) / 8 % 2 == 0 ? 0x00000000u : 0xFF000000u) | std::uint32_t(0x9E3779B9u * (i + 1)) >> 8;
        std::vector<std::uint32_t> fast(c.w2 * c.h2, 0xDEADBEEFu), plain(c.w2 * c.h2, 0x12345678u);
        Qor::UIA::resizeSmooth(src.data(), c.w, c.h, fast.data(), c.w2, c.h2);
        Qor::UIA::resizeSmoothByTaps(src.data(), c.w, c.h, plain.data(), c.w2, c.h2);
        EXPECT_EQ(fast, plain);
    }
}

TEST(PictureScaling, BilinearRoadMatchesTheTapByTapPixelsAtRandomSizes)
{
    std::uint32_t state = 777;
    const auto next = [&state] { return state = state * 1664525u + 1013904223u; };
    for (int round = 0; round < 300; ++round) {
        const std::size_t w = 1 + next() % 70, h = 1 + next() % 20;
        // Destination sizes from half the source (the bilinear road's limit) to four times it.
        const auto other = [&next](std::size_t n) { return (n + 1) / 2 + next() % (4 * n - (n + 1) / 2 + 1); };
        const std::size_t w2 = other(w), h2 = other(h);
        SCOPED_TRACE(testing::Message() << w << "x" << h << " to " << w2 << "x" << h2);
        std::vector<std::uint32_t> src(w * h);
        for (std::uint32_t& p : src) {
            const std::uint32_t word = next();
            p = (word & 3) == 0 ? word & 0x00FFFFFFu : (word & 3) == 1 ? word | 0xFF000000u : word;
        }
        std::vector<std::uint32_t> fast(w2 * h2, 0xDEADBEEFu), plain(w2 * h2, 0x12345678u);
        Qor::UIA::resizeSmooth(src.data(), w, h, fast.data(), w2, h2);
        Qor::UIA::resizeSmoothByTaps(src.data(), w, h, plain.data(), w2, h2);
        ASSERT_EQ(fast, plain);
    }
}

} // namespace
