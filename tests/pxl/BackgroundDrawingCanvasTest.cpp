/*
 * Tests BackgroundDrawingCanvas, whose pixel buffer has the widget size in units times a backing
 * scale factor. Each test builds a canvas with makeCanvas, draws in unit coordinates relative to
 * an origin and an optional clip, and reads pixels back with the Testing helpers. The tests cover:
 * rounding of scaled rectangles, reallocation on size or scale changes, origin round trips, bounds
 * and clip for single pixels, anti-aliased lines, and, for every drawing operation, both the clip
 * and the buffer edges. The last test compares rotated text with horizontal text turned by hand.
 */
#include "pxl/BackgroundDrawingCanvas.h"

#include "PixelTestSupport.h"
#include "pxl/LazyPicture.h"
#include "pxl/WidgetAlignment.h"
#include "uia/resources/Font.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qor::PXL {
namespace {

using Testing::changedOutside;
using Testing::halfMask;
using Testing::inkBounds;
using Testing::ninePatch;
using Testing::pixelAt;
using Testing::pixelsOf;
using Testing::writePng;

// Pixels are ARGB with alpha in the top byte. The line test below reads red from bits 16 to 23.
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr std::uint32_t kRed = 0xFFFF0000u;

// The buffer in pixels is size times scale, rounded: 10 x 6 at 1.5 gives 15 x 9.
std::unique_ptr<BackgroundDrawingCanvas> makeCanvas(GP::Point size, float scale)
{
    auto canvas = std::make_unique<BackgroundDrawingCanvas>();
    canvas->setBackingScaleFactor(scale);
    canvas->onSize(size);
    return canvas;
}

const UIA::Font& defaultFont()
{
    // Kept static, so every test draws with the same font object.
    static const UIA::Font s_font(UIA::Font::CreateData{"", 1, 12, 0, nullptr});
    return s_font;
}

TEST(BackgroundDrawingCanvas, ScaledRectanglesCoverEveryPixelTheyTouch)
{
    struct Case {
        float scale;
        GP::Point origin;
        GP::Rect rect;
        GP::Rect pixels; // absolute
    };
    // Pixel rectangles start at the floor of the scaled start and end at the ceiling of the scaled
    // end. At 1.25, units 1..3 become 1.25..3.75, so pixels 1..4. At 1.5 with origin {2, 1}, rect
    // {1, 1, 2, 2} is absolute {3, 2, 4, 3}, which scales to {4.5, 3, 6, 4.5} and gives pixels {4,
    // 3, 6, 5}.
    const Case cases[] = {
        {1.0f, {0, 0}, {1, 1, 3, 3}, {1, 1, 3, 3}},   {2.0f, {0, 0}, {1, 1, 3, 3}, {2, 2, 6, 6}},
        {1.5f, {0, 0}, {1, 1, 2, 2}, {1, 1, 3, 3}},   {1.25f, {0, 0}, {1, 1, 3, 3}, {1, 1, 4, 4}},
        {1.5f, {2, 1}, {1, 1, 2, 2}, {4, 3, 6, 5}},   {2.0f, {1, 1}, {-1, -1, 1, 1}, {0, 0, 4, 4}},
        // Beyond the 12 x 12 buffer at 1.5 (18 pixels): cut to the buffer.
        {1.5f, {0, 0}, {10, 10, 20, 20}, {15, 15, 18, 18}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "scale " << c.scale << " rect " << c.rect);
        // The same rectangle is filled, coloured and inverted, each on a fresh canvas. Inverting
        // the zeroed buffer is expected to give 0x00FFFFFF: the colour bits flip and alpha stays
        // 0.
        for (int op = 0; op < 3; ++op) {
            auto canvas = makeCanvas({12, 12}, c.scale);
            canvas->setOrigin(c.origin);
            if (op == 0)
                canvas->fillRect(c.rect, kRed);
            else if (op == 1)
                canvas->setAreaColor(c.rect, kRed);
            else
                canvas->invertArea(c.rect);
            const std::uint32_t expected = op == 2 ? 0x00FFFFFFu : kRed;
            const UIA::Picture& p = canvas->getPicture();
            EXPECT_EQ(inkBounds(p, 0, {0, 0, p.getWidth(), p.getHeight()}), c.pixels) << "op " << op;
            EXPECT_EQ(pixelAt(canvas->getPicture(), c.pixels.left, c.pixels.top), expected) << "op " << op;
        }
    }
}

TEST(BackgroundDrawingCanvas, SizeAndScaleChangesReallocateAndClear)
{
    auto canvas = makeCanvas({10, 6}, 1.0f);
    EXPECT_EQ(canvas->getPicture().getWidth(), 10);
    canvas->clear(kRed);
    canvas->onSize({10, 6});
    // The same size and scale again must neither reallocate nor clear.
    canvas->setBackingScaleFactor(1.0f);
    EXPECT_EQ(pixelAt(canvas->getPicture(), 3, 3), kRed) << "the same size and scale keep the content";

    canvas->setBackingScaleFactor(1.5f);
    EXPECT_EQ(canvas->getPicture().getWidth(), 15);
    EXPECT_EQ(canvas->getPicture().getHeight(), 9);
    EXPECT_EQ(pixelAt(canvas->getPicture(), 3, 3), 0u);

    canvas->clear(kRed);
    // At 1.5, a width of 7 gives 10.5, rounded to 11, and a height of 5 gives 7.5, rounded to 8.
    // The resize also clears the red.
    canvas->onSize({7, 5});
    EXPECT_EQ(canvas->getPicture().getWidth(), 11); // lroundf(10.5)
    EXPECT_EQ(canvas->getPicture().getHeight(), 8);
    EXPECT_EQ(pixelAt(canvas->getPicture(), 3, 3), 0u);
}

TEST(BackgroundDrawingCanvas, OriginRoundTripsThroughTheScale)
{
    // At each scale, getOrigin must give back exactly the units passed to setOrigin.
    for (float scale : {1.0f, 1.5f, 2.0f}) {
        auto canvas = makeCanvas({40, 40}, scale);
        canvas->setOrigin({10, 20});
        EXPECT_EQ(canvas->getOrigin(), (GP::Point{10, 20})) << scale;
        canvas->resetOrigin();
        EXPECT_EQ(canvas->getOrigin(), (GP::Point{}));
    }
}

TEST(BackgroundDrawingCanvas, SetPixelKeepsToTheBufferSeenFromTheOriginAndTheClip)
{
    auto canvas = makeCanvas({10, 10}, 1.0f);
    canvas->setOrigin({8, 8});
    canvas->setPixel({1, 1}, kRed);  // (9, 9): inside
    canvas->setPixel({5, 5}, kRed);  // (13, 13): beyond the buffer
    canvas->setPixel({3, -1}, kRed); // (11, 7): beyond the right edge, would wrap onto row 8
    EXPECT_EQ(inkBounds(canvas->getPicture(), 0, {0, 0, 10, 10}), (GP::Rect{9, 9, 10, 10}));

    canvas->setOrigin({2, 2});
    // The clip is relative to the origin, so it covers absolute units 2..6.
    canvas->setClip({0, 0, 4, 4});
    canvas->setPixel({1, 1}, kWhite); // (3, 3): inside the clip
    canvas->setPixel({5, 5}, kWhite); // (7, 7): outside it
    EXPECT_EQ(pixelAt(canvas->getPicture(), 3, 3), kWhite);
    EXPECT_EQ(pixelAt(canvas->getPicture(), 7, 7), 0u);
    EXPECT_EQ(pixelAt(canvas->getPicture(), 1, 9), 0u);
}

TEST(BackgroundDrawingCanvas, LinesAtOtherScalesAreAntiAliasedInTheirColour)
{
    // At 1.5, the diagonal from 2 to 18 runs over pixels 3..27 of a 30 x 30 buffer, through pixel
    // (15, 15).
    auto canvas = makeCanvas({20, 20}, 1.5f);
    canvas->clear(kWhite);
    canvas->drawLine({2, 2}, {18, 18}, kRed, false);
    const UIA::Picture& p = canvas->getPicture();
    const std::uint32_t on = pixelAt(p, 15, 15);
    EXPECT_EQ(on >> 16 & 0xFF, 0xFFu);
    EXPECT_LT(on & 0xFF, 0x40u) << "blue stays low: red and blue are not swapped";
    bool partial = false;
    // On white, a partly covered red pixel keeps some blue, strictly between 0 and 255, somewhere
    // in row 15.
    for (int x = 0; x < p.getWidth(); ++x) {
        const std::uint32_t c = pixelAt(p, x, 15);
        partial = partial || ((c & 0xFF) > 0 && (c & 0xFF) < 0xFF);
    }
    EXPECT_TRUE(partial) << "the edge pixels are blended";
    EXPECT_EQ(pixelAt(p, 25, 5), kWhite);
    // The PNG is written so the result can be viewed; only the success of the write is checked.
    EXPECT_TRUE(writePng(p, "canvas-line-1.5.png"));
}

TEST(BackgroundDrawingCanvas, ShortLinesAreScaledByTheRealScale)
{
    auto canvas = makeCanvas({20, 20}, 1.5f);
    // Both lines start at unit 4 (pixel 6) and run 10 units, over pixels 0..15.
    canvas->drawLineH({0, 4}, 10, kRed);
    canvas->drawLineV({4, 0}, 10, kRed);
    // 10 units at 1.5 reach pixel 15, not 10.
    EXPECT_NE(pixelAt(canvas->getPicture(), 13, 6), 0u);
    EXPECT_NE(pixelAt(canvas->getPicture(), 6, 13), 0u);
    EXPECT_EQ(pixelAt(canvas->getPicture(), 17, 6), 0u);
}

/// Every drawing operation, from widget coordinates, once the canvas is clipped.
const std::vector<std::pair<std::string, std::function<void(Canvas&)>>>& drawingOperations()
{
    // Built once and shared by both clip tests. Each operation reaches past the clip, and several
    // past the buffer, through negative coordinates or large sizes.
    static const auto picture = ninePatch();
    static const auto mask = halfMask(10);
    static const LazyPicture lazy{std::shared_ptr<const UIA::Picture>(ninePatch())};
    static const std::vector<std::pair<std::string, std::function<void(Canvas&)>>> ops{
        {"fillRect", [](Canvas& c) { c.fillRect({-5, -5, 50, 50}, kRed); }},
        {"drawRect", [](Canvas& c) { c.drawRect({3, 3, 20, 20}, kRed); }},
        {"setPixel", [](Canvas& c) { for (int i = -3; i < 30; ++i) c.setPixel({i, i}, kRed); }},
        {"drawLine", [](Canvas& c) { c.drawLine({-5, 0}, {40, 30}, kRed, false); }},
        {"drawLineH", [](Canvas& c) { c.drawLineH({-5, 5}, 60, kRed); }},
        {"drawLineV", [](Canvas& c) { c.drawLineV({5, -5}, 60, kRed); }},
        {"drawLineAA", [](Canvas& c) { c.drawLineAA(0.f, 0.f, 20.5f, 16.f, kRed); }},
        {"drawPicture", [](Canvas& c) { c.drawPicture({-2, -2}, *picture, 0, nullptr, eCombineCopySource); }},
        {"drawPictureStretched",
         [](Canvas& c) { c.drawPictureStretched({-3, -3, 40, 40}, lazy, 0, nullptr, eCombineBlendUsingAlpha); }},
        {"dye", [](Canvas& c) { c.dyeUsingStretchedAlphaMask({2, 3, 40, 40}, kRed, *mask, 0, nullptr); }},
        {"drawText",
         [](Canvas& c) { c.drawText("Hg Wide text", {-4, -2, 40, 30}, defaultFont(), kRed, eAlignLeft, eTextHorizontal); }},
        {"drawText90",
         [](Canvas& c) { c.drawText("Hg Wide text", {-2, -4, 30, 40}, defaultFont(), kRed, eAlignLeft, eTextRotated90); }},
    };
    return ops;
}

TEST(BackgroundDrawingCanvas, ClippedDrawingLeavesEverythingOutsideTheClip)
{
    for (float scale : {1.0f, 1.5f}) {
        for (const auto& [name, draw] : drawingOperations()) {
            SCOPED_TRACE(name + " at " + std::to_string(scale));
            auto canvas = makeCanvas({30, 24}, scale);
            canvas->clear(kWhite);
            canvas->setOrigin({4, 4});
            // Clip {2, 3, 14, 12} plus origin {4, 4} is absolute {6, 7, 18, 16}. scaled turns that
            // into pixels for the comparison.
            canvas->setClip({2, 3, 14, 12});
            const auto before = pixelsOf(canvas->getPicture());
            draw(*canvas);
            const GP::Rect clip = canvas->scaled(GP::Rect{6, 7, 18, 16});
            EXPECT_EQ(changedOutside(canvas->getPicture(), before, clip), 0);
            // The empty rectangle counts every changed pixel, so the operation must have drawn
            // something.
            EXPECT_GT(changedOutside(canvas->getPicture(), before, {}), 0) << "something is drawn inside";
        }
    }
}

// Run under the sanitizers: any write past the buffer is reported there.
TEST(BackgroundDrawingCanvas, DrawingAtTheBufferEdgesStaysInside)
{
    // These scales make fractional buffers: 7 x 5 at 1.2 is 8.4 x 6, at 1.25 it is 8.75 x 6.25.
    // Scaled ends can then round past the last pixel.
    for (float scale : {1.5f, 1.25f, 1.2f}) {
        for (const auto& [name, draw] : drawingOperations()) {
            SCOPED_TRACE(name + " at " + std::to_string(scale));
            auto canvas = makeCanvas({7, 5}, scale);
            // Origins at, or beyond, the right and bottom edges, and negative ones, push every
            // operation partly off the buffer. The same canvas is reused across origins.
            for (const GP::Point origin : {GP::Point{0, 0}, GP::Point{5, 3}, GP::Point{6, 4}, GP::Point{-3, -3}}) {
                canvas->setOrigin(origin);
                draw(*canvas);
                // The full-area invert in units may scale past the rounded buffer size.
                canvas->setAreaColor({-10, -10, 100, 100}, kRed);
                canvas->invertArea({0, 0, 7, 5});
            }
        }
    }
}

TEST(BackgroundDrawingCanvas, RotatedTextIsTheHorizontalTextTurnedCounterClockwise)
{
    for (float scale : {1.0f, 1.5f}) {
        // The alignment asked for, and the one the horizontal text takes before it is turned.
        const std::pair<eTextAlignment, eTextAlignment> alignments[] = {
            {eAlignLeft, eAlignTop},
            {eAlignBottom, eAlignLeft},
            {eAlignTop | eAlignRight, eAlignRight | eAlignBottom},
        };
        for (const auto& [a, flatAlignment] : alignments) {
            SCOPED_TRACE(testing::Message() << "scale " << scale << " alignment " << a);
            auto flat = makeCanvas({60, 20}, scale);
            flat->drawText("Rotate me", {0, 0, 60, 20}, defaultFont(), kRed, flatAlignment, eTextHorizontal);
            auto turned = makeCanvas({20, 60}, scale);
            turned->drawText("Rotate me", {0, 0, 20, 60}, defaultFont(), kRed, a, eTextRotated90);
            const UIA::Picture& f = flat->getPicture();
            const UIA::Picture& t = turned->getPicture();
            // The flat canvas is 60 x 20 and the turned one 20 x 60, so the turned width equals
            // the flat height.
            ASSERT_EQ(t.getWidth(), f.getHeight());
            int mismatches = 0;
            for (int y = 0; y < t.getHeight(); ++y)
                for (int x = 0; x < t.getWidth(); ++x)
                    mismatches += pixelAt(t, x, y) != pixelAt(f, t.getHeight() - 1 - y, x);
            EXPECT_EQ(mismatches, 0);
            if (scale == 1.5f && a == eAlignLeft) {
                EXPECT_TRUE(writePng(t, "canvas-text90-1.5.png"));
            }
        }
    }
    // Left-aligned text lies further left than right-aligned text, and starts at the bottom.
    const auto inkOf = [](eTextAlignment a) {
        auto canvas = makeCanvas({30, 100}, 1.0f);
        canvas->drawText("Rotate me", {0, 0, 30, 100}, defaultFont(), kRed, a, eTextRotated90);
        return inkBounds(canvas->getPicture(), 0, {0, 0, 30, 100});
    };
    // Both texts are bottom-aligned on a 30 x 100 canvas. Their horizontal extents must not
    // overlap, and each must reach within four pixels of the bottom without rising above pixel 20.
    const GP::Rect left = inkOf(eAlignLeft | eAlignBottom);
    const GP::Rect right = inkOf(eAlignRight | eAlignBottom);
    EXPECT_LE(left.right, right.left);
    EXPECT_GT(left.bottom, 96);
    EXPECT_GT(left.top, 20) << "it starts at the bottom";
}

} // namespace
} // namespace Qor::PXL
