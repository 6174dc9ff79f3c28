/*
 * Exercises PictureCombiner drawing through Picture's putPicture and putStretched, plus
 * cloneAndScale and the HiDPI name helper. Sources are coordinate pictures in which every opaque
 * pixel encodes its own x and y, and destinations start filled with s_blank. Each destination
 * pixel therefore shows which source pixel landed there, or that nothing did. Expected nine-patch
 * pixels are derived with sourceOf, and the tests cover frame selection, clip arguments and
 * restoration, out-of-range margins and frame counts, empty-piece masks, blend and dye functors,
 * and nearest and smooth scaling.
 */
#include "uia/resources/PictureCombiner.h"

#include "uia/resources/HiDPIUrl.h"
#include "uia/resources/NinePatchLayout.h"
#include "uia/resources/Picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

namespace {

using Qor::GP::Point;
using Qor::GP::Rect;
using Qor::UIA::Picture;
using Qor::UIA::PictureCombiner;
namespace F = Qor::UIA::PictureCombinerFunctors;

// Background of every blank destination; a pixel still holding it was not drawn.
constexpr std::uint32_t s_blank = 0xFF0A0B0C;

/// Opaque pixels that name their own coordinates: 0xFF00xxyy.
std::unique_ptr<Picture> coordinatePicture(int w, int h)
{
    auto p = std::make_unique<Picture>();
    EXPECT_TRUE(p->setSize(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p->getPixelsUC(x, y)[0] = 0xFF000000u | std::uint32_t(x << 8) | std::uint32_t(y);
    return p;
}

std::unique_ptr<Picture> blankPicture(int w, int h)
{
    auto p = std::make_unique<Picture>();
    EXPECT_TRUE(p->setSize(w, h));
    p->clear(s_blank);
    return p;
}

// Same encoding as coordinatePicture, used for expected values: at(13, 2) is 0xFF000D02.
std::uint32_t at(int x, int y)
{
    return 0xFF000000u | std::uint32_t(x << 8) | std::uint32_t(y);
}

// Turns a picture into a nine-patch in both directions, with the given fixed margins in pixels.
void makeNinePatch(Picture& p, int top, int bottom, int left, int right)
{
    p.setVertResizable(true);
    p.setHorzResizable(true);
    p.setFixedTop(top);
    p.setFixedBottom(bottom);
    p.setFixedLeft(left);
    p.setFixedRight(right);
}

// Where a nine-patch target column (or row) takes its source column: corners copied, the middle
// tiled from its start.
int sourceOf(int d, int start, int end, int before, int middle, int after)
{
    // Example: for a target from 3 to 103 with bands 10, 10, 10, d = 25 gives 10 + (25 − 3 − 10) %
    // 10 = 12. d = 95 is past 103 − 10 = 93 and gives 20 + 2 = 22. middle must not be 0, since the
    // middle branch takes a remainder by it.
    if (d < start + before)
        return d - start;
    if (d >= end - after)
        return before + middle + (d - (end - after));
    return before + (d - start - before) % middle;
}

TEST(PictureCombiner, FrameSelection)
{
    struct Case {
        const char* what;
        int w, h;
        unsigned frames;
        bool sideBySide;
        unsigned frame;
        Rect srcRect;
        bool useRect;
        Rect expected; // the source area drawn at (0, 0); empty: nothing
    };
    // Frame 7 of 3 draws the last frame, rows 20–29. A source rectangle is offset into the chosen
    // frame, so side-by-side frames of width 10 move {2,2,5,5} to {12,2,15,5}. It is then cut to
    // that frame, so {10,0,13,3} draws nothing; with zero frames the whole picture counts as one
    // frame.
    const Case cases[] = {
        {"stacked strip, frame beyond the last", 10, 30, 3, false, 7, {}, false, {0, 20, 10, 30}},
        {"side by side with a source rectangle", 20, 10, 2, true, 1, {2, 2, 5, 5}, true, {12, 2, 15, 5}},
        {"single picture", 6, 4, 0, false, 3, {}, false, {0, 0, 6, 4}},
        {"rectangle moved past the picture", 20, 10, 2, true, 1, {10, 0, 13, 3}, true, {}},
        {"rectangle larger than the picture", 8, 8, 0, false, 0, {4, 4, 30, 30}, true, {4, 4, 8, 8}},
    };
    for (const Case& c : cases) {
        auto src = coordinatePicture(c.w, c.h);
        src->setNumAnimations(c.frames);
        src->setHorizontalAnimation(c.sideBySide);
        auto dst = blankPicture(40, 40);
        dst->putPicture<F::CopySource>(0, 0, *src, c.frame, c.useRect ? &c.srcRect : nullptr);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x) {
                // Only the top-left block of the expected size may change; every other pixel must
                // still be blank.
                const bool inside = x < c.expected.width() && y < c.expected.height();
                const std::uint32_t want = inside ? at(c.expected.left + x, c.expected.top + y) : s_blank;
                ASSERT_EQ(dst->getPixelUC(x, y), want) << c.what << " at " << x << "," << y;
            }
    }
}

TEST(PictureCombiner, NinePatchTilesEdgesAndCentre)
{
    auto src = coordinatePicture(30, 30);
    makeNinePatch(*src, 10, 10, 10, 10);
    auto dst = blankPicture(110, 50);
    dst->putStretched<F::CopySource>({3, 4, 103, 44}, *src, 0);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 110; ++x) {
            const bool inside = x >= 3 && x < 103 && y >= 4 && y < 44;
            const std::uint32_t want =
                inside ? at(sourceOf(x, 3, 103, 10, 10, 10), sourceOf(y, 4, 44, 10, 10, 10)) : s_blank;
            ASSERT_EQ(dst->getPixelUC(x, y), want) << x << "," << y;
        }
    // putStretched must leave the destination with no clip switched on and the clip rectangle
    // covering the full picture.
    EXPECT_FALSE(dst->isClipActive());
    EXPECT_EQ(dst->getClipRect(), (Rect{0, 0, 110, 50}));
}

TEST(PictureCombiner, NinePatchAtItsOwnSizeIsAPlainCopy)
{
    auto src = coordinatePicture(30, 30);
    makeNinePatch(*src, 10, 10, 10, 10);
    src->setAlphaChannel(true);
    src->getPixelsUC(15, 15)[0] = 0x80FF0000; // composited once, not once per overlapping piece
    auto stretched = blankPicture(30, 30);
    auto plain = blankPicture(30, 30);
    // The target equals the source size, so the stretched path must give exactly what a plain
    // putPicture gives, the translucent pixel included.
    stretched->putStretched<F::CopySource>({0, 0, 30, 30}, *src, 0);
    plain->putPicture<F::CopySource>(0, 0, *src, 0);
    for (int i = 0; i < 900; ++i)
        ASSERT_EQ(stretched->getData()[i], plain->getData()[i]) << i;
}

TEST(PictureCombiner, TilingKeepsItsPhaseUnderAClip)
{
    auto src = coordinatePicture(30, 30);
    makeNinePatch(*src, 10, 10, 10, 10);
    auto dst = blankPicture(100, 40);
    dst->setOrigin({0, 0});
    dst->setClipRect({13, 0, 100, 40}); // 3 columns right of where the top edge starts
    dst->putStretched<F::CopySource>({0, 0, 100, 40}, *src, 0);
    EXPECT_EQ(dst->getPixelUC(12, 2), s_blank);
    // The top edge's middle band starts at x = 10, so 13 and 23 both map to source column 10 + 3 %
    // 10 = 13. Tiling is counted from the target's start, not from where the clip begins.
    EXPECT_EQ(dst->getPixelUC(13, 2), at(13, 2));
    EXPECT_EQ(dst->getPixelUC(23, 2), at(13, 2));
    EXPECT_EQ(dst->getClipRect(), (Rect{13, 0, 100, 40})) << "clip restored";
    EXPECT_TRUE(dst->isClipActive());
}

TEST(PictureCombiner, NinePatchOfEachFrameOfAStrip)
{
    struct Case {
        const char* what;
        bool sideBySide;
        unsigned frames, frame;
        int fx, fy; // where the drawn frame starts in the strip
    };
    const Case cases[] = {
        {"side by side, second frame", true, 3, 1, 30, 0},
        {"side by side, beyond the last", true, 3, 9, 60, 0},
        {"stacked, third frame", false, 3, 2, 0, 60},
        {"stacked, first frame", false, 2, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto src = c.sideBySide ? coordinatePicture(30 * int(c.frames), 30) : coordinatePicture(30, 30 * int(c.frames));
        src->setNumAnimations(c.frames);
        src->setHorizontalAnimation(c.sideBySide);
        // Margins 8 and 12 leave a 10-pixel middle band across, and 10 and 6 leave 14 down,
        // matching the bands passed to sourceOf; fx and fy add the frame's offset in the strip.
        makeNinePatch(*src, 10, 6, 8, 12);
        auto dst = blankPicture(80, 60);
        dst->putStretched<F::CopySource>({2, 3, 77, 55}, *src, c.frame);
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 80; ++x) {
                const bool inside = x >= 2 && x < 77 && y >= 3 && y < 55;
                const std::uint32_t want = inside ? at(c.fx + sourceOf(x, 2, 77, 8, 10, 12), c.fy + sourceOf(y, 3, 55, 10, 14, 6))
                                                  : s_blank;
                ASSERT_EQ(dst->getPixelUC(x, y), want) << c.what << " at " << x << "," << y;
            }
    }

    // Each frame has its own mask: the first frame's empty centre must not hide the second's.
    auto strip = coordinatePicture(60, 30);
    strip->setNumAnimations(2);
    strip->setHorizontalAnimation(true);
    makeNinePatch(*strip, 10, 10, 10, 10);
    strip->setAlphaChannel(true);
    strip->setAreaColor({10, 10, 20, 20}, 0x00000000);
    strip->initEmptyAreaFlags();
    // One mask per frame: 0x10 (bit 4) for frame 0, whose centre was cleared, and 0 for frame 1.
    ASSERT_EQ(strip->emptyAreaMasks(), (std::vector<std::uint32_t>{0x10, 0}));
    for (unsigned frame : {0u, 1u}) {
        auto dst = blankPicture(50, 50);
        dst->putStretched<F::CopySource>({0, 0, 50, 50}, *strip, frame);
        // In the 50-pixel target, x = 25 maps to 10 + 15 % 10 = 15, so frame 1 shows source column
        // 30 + 15. (45, 45) lies in the corner band at 20 + 5 = 25.
        EXPECT_EQ(dst->getPixelUC(25, 25), frame == 1 ? at(30 + 15, 15) : s_blank) << frame;
        EXPECT_EQ(dst->getPixelUC(45, 45), at(frame * 30 + 25, 25)) << frame;
    }
}

TEST(PictureCombiner, ClipArgumentOfStretchedDrawing)
{
    struct Case {
        const char* what;
        bool resizable;
        bool destinationClip;
        Rect destinationRect;
        bool useClip;
        Rect clip;
        Rect shown; // the part of the unclipped drawing that shows
    };
    const Rect target{5, 4, 45, 34};
    // A nine-patch fills the target, while a plain picture draws at its own 30×30 size, so its
    // shown area ends at 35, 34. The clip argument is intersected with the target and with any
    // destination clip: {12,0,30,20} with target {5,4,45,34} shows {12,4,30,20}.
    const Case cases[] = {
        {"nine-patch, no argument: the target", true, false, {}, false, {}, target},
        {"nine-patch, narrower clip", true, false, {}, true, {12, 0, 30, 20}, {12, 4, 30, 20}},
        {"nine-patch, clip meets the destination's", true, true, {0, 10, 20, 60}, true, {12, 0, 30, 20},
         {12, 10, 20, 20}},
        {"nine-patch, clip apart from the destination's", true, true, {0, 0, 10, 10}, true, {20, 20, 30, 30}, {}},
        {"plain, no argument: the target's size is not used", false, false, {}, false, {}, {5, 4, 35, 34}},
        {"plain, clip inside the picture", false, false, {}, true, {10, 10, 20, 15}, {10, 10, 20, 15}},
        {"plain, clip meets the destination's", false, true, {0, 0, 15, 12}, true, {10, 10, 20, 15}, {10, 10, 15, 12}},
    };
    for (const Case& c : cases) {
        auto src = coordinatePicture(30, 30);
        if (c.resizable)
            makeNinePatch(*src, 10, 10, 10, 10);
        auto reference = blankPicture(60, 50);
        reference->putStretched<F::CopySource>(c.resizable ? target : Rect{5, 4, 60, 50}, *src, 0);
        auto dst = blankPicture(60, 50);
        // The destination origin is {1,2} and every rectangle passed to it is moved by −1, −2. In
        // pixel terms it draws where the reference does, and shown stays in pixel coordinates.
        dst->setOrigin({1, 2});
        if (c.destinationClip)
            dst->setClipRect(c.destinationRect.movedBy(-1, -2));
        const Rect clipBefore = dst->getClipRect();
        const Rect clip = c.clip.movedBy(-1, -2);
        dst->putStretched<F::CopySource>(target.movedBy(-1, -2), *src, 0, c.useClip ? &clip : nullptr);
        EXPECT_EQ(dst->getOrigin(), (Point{1, 2})) << c.what;
        EXPECT_EQ(dst->isClipActive(), c.destinationClip) << c.what;
        // Origin, clip state and clip rectangle must all be as they were before the call, whatever
        // clip argument was passed.
        EXPECT_EQ(dst->getClipRect(), clipBefore) << c.what;
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 60; ++x) {
                const std::uint32_t want = c.shown.contains(Point{x, y}) ? reference->getPixelUC(x, y) : s_blank;
                ASSERT_EQ(dst->getData()[y * 60 + x], want) << c.what << " at " << x << "," << y;
            }
    }
}

TEST(PictureCombiner, MarginsOutOfRangeStayInsideTheSource)
{
    struct Case {
        const char* what;
        int top, bottom, left, right;
        bool drawsNothing;
    };
    // Negative margins act as 0, so the source tiles whole as at(x % 30, y % 30). A top margin of
    // 50 exceeds the 30-pixel frame, and left 10 plus right 20 leave a middle of width 0; both
    // draw nothing.
    const Case cases[] = {
        {"negative margins count as 0", -3, -3, -3, -3, false},
        {"margins beyond the frame", 50, 0, 40, 0, true},
        {"centre of zero width", 5, 5, 10, 20, true},
    };
    for (const Case& c : cases) {
        auto src = coordinatePicture(30, 30);
        makeNinePatch(*src, c.top, c.bottom, c.left, c.right);
        auto dst = blankPicture(70, 70);
        dst->putStretched<F::CopySource>({0, 0, 70, 70}, *src, 0);
        for (int y = 0; y < 70; ++y)
            for (int x = 0; x < 70; ++x) {
                const std::uint32_t want = c.drawsNothing ? s_blank : at(x % 30, y % 30);
                ASSERT_EQ(dst->getPixelUC(x, y), want) << c.what << " at " << x << "," << y;
            }
    }
}

// A frame count read from a file may be any 32-bit value; beyond the int range it must still
// mean frames too small to draw, not negative frame sizes.
TEST(PictureCombiner, HugeFrameCountsDrawNothing)
{
    struct Case {
        const char* what;
        unsigned frames;
        bool sideBySide;
    };
    const Case cases[] = {
        {"all bits, stacked", 0xFFFFFFFFu, false},
        {"all bits, side by side", 0xFFFFFFFFu, true},
        {"just below 2^32", 0xFFFFFFF0u, false},
        {"2^31", 0x80000000u, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto src = coordinatePicture(30, 30);
        src->setNumAnimations(c.frames);
        if (c.sideBySide)
            src->setAnimationOrientation(static_cast<Picture::eOrientation>(5));
        // 30 pixels shared among at least 2^31 frames gives a frame size of 0 along the strip.
        ASSERT_EQ(c.sideBySide ? src->getAnimationWidth() : src->getAnimationHeight(), 0);
        const Qor::UIA::NinePatchLayout l = Qor::UIA::NinePatchLayout::of(*src, 3);
        ASSERT_GE(l.fw, 0);
        ASSERT_GE(l.fh, 0);
        ASSERT_EQ(c.sideBySide ? l.fw : l.fh, 0);

        auto dst = blankPicture(40, 40);
        // The plain and the stretched draw both go to the same destination, which must stay
        // entirely blank; with no drawable frame, initEmptyAreaFlags records no masks.
        dst->putPicture<F::CopySource>(0, 0, *src, 3);
        makeNinePatch(*src, 2, 2, 2, 2);
        src->setAlphaChannel(true);
        src->initEmptyAreaFlags();
        EXPECT_TRUE(src->emptyAreaMasks().empty());
        dst->putStretched<F::CopySource>({0, 0, 40, 40}, *src, 3);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(dst->getPixelUC(x, y), s_blank) << x << "," << y;
    }
}

TEST(PictureCombiner, TransparentCentreIsMaskedAndSkipped)
{
    auto src = coordinatePicture(30, 30);
    makeNinePatch(*src, 10, 10, 10, 10);
    src->setAlphaChannel(true);
    src->setAreaColor({10, 10, 20, 20}, 0x00000000);
    src->initEmptyAreaFlags();
    ASSERT_EQ(src->emptyAreaMasks().size(), 1u);
    EXPECT_EQ(src->emptyAreaMasks()[0], 0x10u);

    auto dst = blankPicture(60, 60);
    dst->putStretched<F::CopySource>({0, 0, 60, 60}, *src, 0);
    // The centre pixels hold 0x00000000, so finding s_blank at (30, 30) means the centre piece was
    // skipped, not copied; the corner at (5, 5) is still copied.
    EXPECT_EQ(dst->getPixelUC(30, 30), s_blank);
    EXPECT_EQ(dst->getPixelUC(5, 5), at(5, 5));

    // A scaled clone carries no masks, even at scale 1.
    auto clone = src->cloneAndScale(1.0f, Picture::eSamplingNearest);
    EXPECT_TRUE(clone->emptyAreaMasks().empty());

    // No masks without alpha or without margins; zero-size bands keep their bits.
    auto opaque = coordinatePicture(30, 30);
    makeNinePatch(*opaque, 10, 10, 10, 10);
    opaque->initEmptyAreaFlags();
    EXPECT_TRUE(opaque->emptyAreaMasks().empty());
    auto thin = coordinatePicture(30, 30);
    thin->setAlphaChannel(true);
    thin->setHorzResizable(true);
    thin->setFixedLeft(10);
    thin->setFixedRight(10);
    // With only left and right margins the mask is 0x1C7, which has bits 0–2 and 6–8 set.
    thin->initEmptyAreaFlags();
    ASSERT_EQ(thin->emptyAreaMasks().size(), 1u);
    EXPECT_EQ(thin->emptyAreaMasks()[0], 0x1C7u) << "top and bottom bands have no rows";
}

TEST(PictureCombiner, BlendAndDyeRules)
{
    struct Case {
        const char* what;
        bool dye;
        std::uint32_t srcOrMask;
        std::uint32_t dyeColour;
        std::uint32_t dst;
        std::uint32_t expected;
    };
    // In every blend case the destination alpha survives, and red on alpha 0x80 yields red 0x80.
    // Dyeing weights the dye colour by the mask's alpha, so a 0x80 mask puts 0x80 red on black,
    // and a dye of alpha 0 leaves the pixel as it was.
    const Case cases[] = {
        {"opaque red onto alpha 128 mixes half-way", false, 0xFFFF0000, 0, 0x80000000, 0x80800000},
        {"onto alpha 0 changes nothing", false, 0xFFFF0000, 0, 0x00123456, 0x00123456},
        {"transparent source changes nothing", false, 0x00FF0000, 0, 0xFF123456, 0xFF123456},
        {"opaque source onto opaque", false, 0xFF00FF00, 0, 0xFF0000FF, 0xFF00FF00},
        {"dye through an opaque mask", true, 0xFF000000, 0xFF00FF00, 0xFF0000FF, 0xFF00FF00},
        {"dye through a half mask", true, 0x80FFFFFF, 0xFFFF0000, 0xFF000000, 0xFF800000},
        {"dye of alpha 0", true, 0xFF000000, 0x00FF0000, 0xFF0000FF, 0xFF0000FF},
    };
    for (const Case& c : cases) {
        Picture src, dst;
        ASSERT_TRUE(src.setSize(1, 1));
        ASSERT_TRUE(dst.setSize(1, 1));
        src.clear(c.srcOrMask);
        dst.clear(c.dst);
        if (c.dye) {
            const F::DyeUsingAlphaMask dye{c.dyeColour};
            // The dye functor is driven through PictureCombiner directly, with target {0,0,1,1},
            // frame 0 and no clip.
            PictureCombiner<F::DyeUsingAlphaMask>(dst, dye).combineStretchedApplySourceAnimation({0, 0, 1, 1}, src, 0,
                                                                                                 nullptr);
        } else {
            dst.putPicture<F::BlendUsingAlpha>(0, 0, src, 0);
        }
        EXPECT_EQ(dst.getPixelUC(0, 0), c.expected) << c.what;
    }
}

TEST(PictureCombiner, NearestScalingMapsCornersOntoCorners)
{
    struct Case {
        int w, h;
        float scale;
        int w2, h2;
    };
    // Scaled sizes: 3 × 5/3 = 5 and 4 × 0.5 = 2. The fixed left margin scales too, with 3 × 0.5 =
    // 1.5 rounding to 2, and the frame count is kept.
    const Case cases[] = {{2, 2, 2.f, 4, 4}, {3, 3, 5.f / 3.f, 5, 5}, {1, 2, 3.f, 3, 6}, {4, 1, 0.5f, 2, 1}};
    for (const Case& c : cases) {
        auto src = coordinatePicture(c.w, c.h);
        src->setFixedLeft(3);
        src->setNumAnimations(2);
        auto out = src->cloneAndScale(c.scale, Picture::eSamplingNearest);
        ASSERT_EQ(out->getWidth(), c.w2);
        ASSERT_EQ(out->getHeight(), c.h2);
        EXPECT_EQ(out->getAllocatedBytes(), std::uint32_t(c.w2 * c.h2 * 4));
        EXPECT_EQ(out->getFixedLeft(), int(std::lround(3 * c.scale)));
        EXPECT_EQ(out->getNumAnimations(), 2u);
        // Maps destination index d onto the source so that the first and last pixels line up: the
        // ratio is (sn − 1) / (dn − 1), rounded half up and clamped to sn − 1. max(…, 1) keeps a
        // one-pixel side from dividing by 0; for 4 → 2 the ratio is 3, taking columns 0 and 3.
        const auto pick = [](int d, int dn, int sn) {
            const double s = double(std::max(sn - 1, 1)) / double(std::max(dn - 1, 1));
            return std::min(int(std::floor(d * s + 0.5)), sn - 1);
        };
        for (int y = 0; y < c.h2; ++y)
            for (int x = 0; x < c.w2; ++x)
                EXPECT_EQ(out->getPixelUC(x, y), at(pick(x, c.w2, c.w), pick(y, c.h2, c.h)))
                    << c.w << "x" << c.h << " at " << x << "," << y;
    }
    // Halves round away from zero: 3 -> 5 takes columns 0, 1, 1, 2, 2.
    auto row = coordinatePicture(3, 1);
    auto wide = row->cloneAndScale(5.f / 3.f, Picture::eSamplingNearest);
    EXPECT_EQ(wide->getPixelUC(1, 0), at(1, 0));
    EXPECT_EQ(wide->getPixelUC(3, 0), at(2, 0));
}

TEST(PictureCombiner, SmoothScalingKeepsFlatAreasAndCorners)
{
    auto flat = blankPicture(7, 5);
    auto up = flat->cloneAndScale(2.5f, Picture::eSamplingSmooth);
    // 7 × 2.5 = 17.5 comes out as 18 columns, and a flat picture must stay exactly s_blank
    // everywhere after smooth scaling.
    ASSERT_EQ(up->getWidth(), 18);
    for (int i = 0; i < up->getWidth() * up->getHeight(); ++i)
        ASSERT_EQ(up->getData()[i], s_blank);
    auto grad = coordinatePicture(4, 4);
    auto same = grad->cloneAndScale(1.f, Picture::eSamplingSmooth);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(same->getData()[i], grad->getData()[i]);
    // A negative scale yields an empty picture.
    EXPECT_EQ(flat->cloneAndScale(-1.f, Picture::eSamplingSmooth)->getWidth(), 0);
}

TEST(PictureCombiner, HiDPINames)
{
    struct Case {
        std::string path;
        float scale;
        std::string expected;
    };
    // Scales 1.5 and 2 both pick the @2x name, and 1 keeps the path. The suffix goes before the
    // last dot of the file name, or at the end when there is none.
    const Case cases[] = {
        {"skin/pictures/bg.png", 2.f, "skin/pictures/bg@2x.png"},
        {"skin/pictures/bg.png", 1.5f, "skin/pictures/bg@2x.png"},
        {"skin/pictures/bg.png", 1.f, "skin/pictures/bg.png"},
        {"skin/cursor", 2.f, "skin/cursor@2x"},
        {"a/b.c.d.png", 2.f, "a/b.c.d@2x.png"},
        {"bg.png", 2.f, "bg@2x.png"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Qor::UIA::resolveHiDPIUrl(c.path, c.scale), c.expected) << c.path << " at " << c.scale;
}

} // namespace
