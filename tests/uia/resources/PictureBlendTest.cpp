/*
 * Pins down the picture blending rules for 0xAARRGGBB words. referenceNormal spells out
 * source-over compositing with rounded integer division. Each test checks a Picture operation or a
 * PictureSCALAR path against it, or against fixed expected words for the legacy rule and area
 * copies. Exhaustive loops cover every alpha pair, random rounds cover fills and line blends, and
 * ragged line lengths drive the vector paths through both their full groups and their tails.
 */
#include "uia/resources/Picture.h"
#include "uia/resources/PictureSCALAR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

namespace {

using Qor::UIA::Picture;
using Qor::UIA::PictureSCALAR;

// The over-compositing rule written out plainly, as the reference for every fast path.
std::uint32_t referenceNormal(std::uint32_t s, std::uint32_t d)
{
    // f is the destination's remaining share scaled by 255, and outA adds it, rounded, to the
    // source alpha. For 0x80FF0000 over 0x800000FF: f = 127 * 128 = 16256, outA = 128 + 64 = 192,
    // red = (32640 + 96) / 192 = 170 and blue = (16256 + 96) / 192 = 85, giving 0xC0AA0055.
    const std::uint32_t a = s >> 24, da = d >> 24;
    const std::uint32_t f = (255 - a) * da;
    const std::uint32_t outA = a + (f + 127) / 255;
    // Happens only when both alphas are 0. The colour bits are dropped too, so transparent over
    // transparent is always the zero word.
    if (outA == 0)
        return 0;
    std::uint32_t out = std::min(outA, 255u) << 24;
    for (unsigned shift : {16u, 8u, 0u}) {
        const std::uint32_t c = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        // Each channel is the weighted sum divided by outA with rounding, then clamped to 255.
        // Half red over opaque white gives outA 255 and green (32385 + 127) / 255 = 127.
        out |= std::min((c * a + (dc * f + 127) / 255 + outA / 2) / outA, 255u) << shift;
    }
    return out;
}

TEST(PictureBlend, RulesGiveTheseWords)
{
    struct Case {
        const char* what;
        bool legacy;
        std::uint32_t colour;
        std::uint32_t dst;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"opaque is stored", false, 0xFF123456, 0x80ABCDEF, 0xFF123456},
        {"alpha 0 onto transparent gives zero", false, 0x00FFFFFF, 0x00FF0000, 0x00000000},
        {"alpha 0 onto translucent keeps it", false, 0x00FFFFFF, 0x80FF0000, 0x80FF0000},
        {"half red over opaque white", false, 0x80FF0000, 0xFFFFFFFF, 0xFFFF7F7F},
        {"half red over nothing", false, 0x80FF0000, 0x00000000, 0x80FF0000},
        {"both translucent", false, 0x80FF0000, 0x800000FF, 0xC0AA0055},
        {"legacy: weights 256, alpha byte 0", true, 0x80FF0000, 0xFF0000FF, 0x007F007F},
        {"legacy: alpha 0 keeps", true, 0x00FF0000, 0xFF0000FF, 0xFF0000FF},
        {"legacy: opaque is stored", true, 0xFF00FF00, 0x12345678, 0xFF00FF00},
    };
    for (const Case& c : cases) {
        Picture p;
        // A 1 x 1 picture serves both the single-pixel path and the fill path, cleared in between
        // so each starts from dst.
        ASSERT_TRUE(p.setSize(1, 1));
        p.setUseLegacyAlphaCompositing(c.legacy);
        p.clear(c.dst);
        p.setPixelUC(0, 0, c.colour);
        EXPECT_EQ(p.getPixelUC(0, 0), c.expected) << c.what << ": setPixelUC";
        // Runs and fills leave the pixel alone for alpha 0, else blend the same way.
        p.clear(c.dst);
        p.fillArea(0, 0, 1, 1, c.colour);
        EXPECT_EQ(p.getPixelUC(0, 0), (c.colour >> 24) == 0 ? c.dst : c.expected) << c.what << ": fillArea";
    }
}

TEST(PictureBlend, AreaCopyRules)
{
    struct Case {
        const char* what;
        bool alphaSource;
        bool legacy;
        std::uint32_t src;
        std::uint32_t dst;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"no alpha flag: raw, even alpha 0", false, false, 0x00123456, 0xFFFFFFFF, 0x00123456},
        {"legacy area: weights 255, alpha A", true, true, 0x80FF0000, 0xFF0000FF, 0x807F007E},
        {"legacy area: alpha 0 keeps", true, true, 0x00FF0000, 0xFF0000FF, 0xFF0000FF},
        {"normal: alpha 0 onto transparent", true, false, 0x00FF0000, 0x00ABCDEF, 0x00000000},
        {"normal: over opaque", true, false, 0x80FF0000, 0xFFFFFFFF, 0xFFFF7F7F},
    };
    for (const Case& c : cases) {
        Picture src, dst;
        ASSERT_TRUE(src.setSize(2, 1));
        ASSERT_TRUE(dst.setSize(2, 1));
        src.setAlphaChannel(c.alphaSource);
        src.clear(c.src);
        dst.clear(c.dst);
        dst.setUseLegacyAlphaCompositing(c.legacy);
        // Only the second column is checked. The source carries the alpha flag and the destination
        // the legacy setting, so the table covers a raw copy, the legacy area rule and the normal
        // rule.
        dst.copyAreaUC(0, 0, 2, 1, src, 0, 0);
        EXPECT_EQ(dst.getPixelUC(1, 0), c.expected) << c.what;
    }
}

TEST(PictureBlend, FastPathsEqualThePlainRule)
{
    // 256 x 256 alpha pairs times 10 x 10 channel samples gives 6,553,600 comparisons. The three
    // source channels vary differently, so a swapped or shared channel would show.
    const std::uint32_t samples[] = {0, 1, 2, 64, 127, 128, 129, 200, 254, 255};
    for (std::uint32_t a = 0; a < 256; ++a) {
        for (std::uint32_t da = 0; da < 256; ++da) {
            for (std::uint32_t c : samples) {
                for (std::uint32_t d : samples) {
                    const std::uint32_t s = (a << 24) | (c << 16) | ((255 - c) << 8) | (c ^ 0x5A);
                    const std::uint32_t t = (da << 24) | (d << 16) | (d << 8) | (255 - d);
                    if (PictureSCALAR::blendNormal(s, t) != referenceNormal(s, t))
                        FAIL() << std::hex << "src " << s << " dst " << t;
                }
            }
        }
    }
}

TEST(PictureBlend, TranslucentFillMatchesPerPixelRule)
{
    std::mt19937 rng(7);
    std::vector<std::uint32_t> line(300);
    // Opaque destinations take the vector path, four pixels at a time.
    for (const auto& [legacy, destinationAlpha] :
         {std::pair{false, 0u}, std::pair{true, 0u}, std::pair{false, 0xFF000000u}}) {
        for (int round = 0; round < 50; ++round) {
            // Setting bit 24 makes every alpha odd, so never 0; alpha 255 is skipped because this
            // test covers translucent fills.
            const std::uint32_t colour = std::uint32_t(rng()) | 0x01000000;
            if ((colour >> 24) == 255)
                continue;
            for (std::uint32_t& p : line)
                p = std::uint32_t(rng()) | destinationAlpha;
            std::vector<std::uint32_t> expected = line;
            for (std::uint32_t& p : expected)
                p = legacy ? PictureSCALAR::blendLegacyPixel(colour, p) : referenceNormal(colour, p);
            const std::uint32_t a = colour >> 24;
            // The arguments are the destination weight 256 - a and each channel premultiplied by
            // a. For a = 128 and red 255, that is 128 and 32640.
            PictureSCALAR::fillLineTransparentImpl(line.data(), line.size(), 256 - a, ((colour >> 16) & 0xFF) * a,
                                                   ((colour >> 8) & 0xFF) * a, (colour & 0xFF) * a, colour, legacy);
            ASSERT_EQ(line, expected) << "legacy " << legacy << " colour " << std::hex << colour;
        }
    }
}

// Every translucent colour alpha onto opaque lines holding every channel value, in lines of
// ragged length (whole groups of eight and the masked tail), through the fill and through a
// picture's fill; a few transparent words in a line take the eight around them off the
// opaque path.
TEST(PictureBlend, TranslucentFillOntoOpaqueEqualsThePlainRuleEverywhere)
{
    const std::uint32_t channels[] = {0x00, 0x01, 0x7F, 0x80, 0xC3, 0xFE, 0xFF};
    std::vector<std::uint32_t> dst;
    for (std::uint32_t dc = 0; dc < 256; ++dc)
        dst.push_back(0xFF000000u | (dc << 16) | ((dc ^ 0xA5) << 8) | (255 - dc));
    // Clearing the alpha of words 37, 98, 159 and 220 puts single transparent words among opaque
    // ones.
    std::vector<std::uint32_t> mixed = dst;
    for (std::size_t i = 37; i < mixed.size(); i += 61)
        mixed[i] &= 0x00FFFFFFu;
    for (std::uint32_t a = 1; a < 255; ++a) {
        for (const std::uint32_t c : channels) {
            const std::uint32_t colour = (a << 24) | (c << 16) | ((255 - c) << 8) | (c ^ 0x3C);
            for (const std::vector<std::uint32_t>* before : {&dst, &mixed}) {
                std::vector<std::uint32_t> expected = *before, line = *before;
                for (std::uint32_t& p : expected)
                    p = referenceNormal(colour, p);
                // n runs 1, 2, ..., 19 and starts over, so the 256 words split into chunks of
                // every length up to 19. After one full cycle of 190 words, lengths 1 to 11 cover
                // the last 66.
                for (std::size_t at = 0, n = 1; at < line.size(); at += n, n = n % 19 + 1) {
                    const std::size_t len = std::min(n, line.size() - at);
                    PictureSCALAR::fillLineTransparentImpl(line.data() + at, len, 256 - a, ((colour >> 16) & 0xFF) * a,
                                                           ((colour >> 8) & 0xFF) * a, (colour & 0xFF) * a, colour,
                                                           false);
                }
                ASSERT_EQ(line, expected) << std::hex << "colour " << colour;
            }
            Picture p;
            ASSERT_TRUE(p.setSize(16, 16));
            // The 16 x 16 picture holds the same 256 words when its rows lie back to back, so
            // fillArea must match the plain rule as well.
            std::copy(dst.begin(), dst.end(), p.getData());
            p.fillArea(0, 0, 16, 16, colour);
            for (std::size_t i = 0; i < dst.size(); ++i)
                ASSERT_EQ(p.getData()[i], referenceNormal(colour, dst[i])) << std::hex << "colour " << colour;
        }
    }
}

TEST(PictureBlend, LineBlendMatchesPerPixelRule)
{
    // Runs of opaque destinations take the vector path; the others the scalar one.
    std::mt19937 rng(11);
    for (int round = 0; round < 200; ++round) {
        // Each round mixes opaque, transparent and translucent sources. One round in three has
        // fully random destinations; the others have opaque ones.
        std::vector<std::uint32_t> src(37), dst(37);
        for (std::size_t i = 0; i < src.size(); ++i) {
            src[i] = std::uint32_t(rng());
            if (rng() % 4 == 0)
                src[i] |= 0xFF000000u;
            else if (rng() % 4 == 0)
                src[i] &= 0x00FFFFFFu;
            dst[i] = std::uint32_t(rng()) | (round % 3 == 0 ? 0 : 0xFF000000u);
        }
        std::vector<std::uint32_t> expected = dst;
        for (std::size_t i = 0; i < src.size(); ++i)
            expected[i] = referenceNormal(src[i], dst[i]);
        PictureSCALAR::blendLineNormal(dst.data(), src.data(), src.size());
        ASSERT_EQ(dst, expected) << "round " << round;
    }
}

// Every source alpha, destination alpha and destination channel value once, through the line
// blend on both paths, in lines of ragged length so that the last pixels of a line take the
// masked tail; the source channels vary with them.
TEST(PictureBlend, LineBlendEqualsThePlainRuleEverywhere)
{
    using Blend = void (*)(std::uint32_t*, const std::uint32_t*, std::size_t);
    // The fast and portable line blends must both match the reference bit for bit.
    for (const auto& [name, blend] : {std::pair<const char*, Blend>{"fast", &PictureSCALAR::blendLineNormal},
                                      std::pair<const char*, Blend>{"portable", &PictureSCALAR::blendLineNormalPortable}}) {
        std::vector<std::uint32_t> src, dst, expected;
        // Each source alpha gets one line of 65,536 pixels, pairing every destination alpha with
        // every destination channel value.
        for (std::uint32_t a = 0; a < 256; ++a) {
            src.clear();
            dst.clear();
            for (std::uint32_t da = 0; da < 256; ++da) {
                for (std::uint32_t dc = 0; dc < 256; ++dc) {
                    const std::uint32_t c = (dc * 7 + a + da) & 0xFF;
                    src.push_back((a << 24) | (c << 16) | ((255 - c) << 8) | (c ^ 0x5A));
                    dst.push_back((da << 24) | (dc << 16) | ((dc ^ 0xA5) << 8) | (255 - dc));
                }
            }
            expected.resize(dst.size());
            for (std::size_t i = 0; i < dst.size(); ++i)
                expected[i] = referenceNormal(src[i], dst[i]);
            // Lines of 1 to 13 pixels.
            for (std::size_t at = 0, n = 1; at < dst.size(); at += n, n = n % 13 + 1)
                blend(dst.data() + at, src.data() + at, std::min(n, dst.size() - at));
            for (std::size_t i = 0; i < dst.size(); ++i)
                ASSERT_EQ(dst[i], expected[i]) << name << std::hex << " src " << src[i] << " pixel " << i;
        }
    }
}

// Runs of fully transparent and fully opaque sources: opaque ones replace the destination,
// transparent ones keep it, but for destination words of alpha 0, which become 0.
TEST(PictureBlend, TransparentAndOpaqueRunsKeepThePlainRule)
{
    std::mt19937 rng(5);
    for (int round = 0; round < 100; ++round) {
        // Lines of 8 to 67 pixels. Odd rounds use opaque runs, even rounds transparent ones.
        const std::size_t n = 8 + rng() % 60;
        std::vector<std::uint32_t> src(n), dst(n);
        const std::uint32_t runAlpha = round % 2 ? 0xFF000000u : 0;
        for (std::size_t i = 0; i < n; ++i) {
            src[i] = (std::uint32_t(rng()) & 0x00FFFFFF) | runAlpha;
            dst[i] = std::uint32_t(rng());
            if (rng() % 3 == 0)
                dst[i] &= 0x00FFFFFF; // alpha 0 with colour bits
            else if (rng() % 5 == 0)
                dst[i] = 0;
        }
        // Every fourth round puts one arbitrary word into the run, so runs interrupted by a single
        // pixel are covered too.
        if (round % 4 == 0)
            src[rng() % n] = std::uint32_t(rng()); // one pixel breaks the run
        for (auto blend : {&PictureSCALAR::blendLineNormal, &PictureSCALAR::blendLineNormalPortable}) {
            std::vector<std::uint32_t> line = dst, expected = dst;
            for (std::size_t i = 0; i < n; ++i)
                expected[i] = referenceNormal(src[i], dst[i]);
            blend(line.data(), src.data(), n);
            ASSERT_EQ(line, expected) << "round " << round;
        }
    }
}

} // namespace
