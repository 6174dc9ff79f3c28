/*
 * Tests CGContext's raster path: 32-bit little-endian images are drawn into a BackingStore through
 * the transform stack and the clip, alpha kinds decide how a source word combines with the stored
 * one, CGImageCreate refuses some layouts, and save/restore brings state back. The helpers build a
 * picture in which each pixel's word encodes its row and column. They wrap that picture in an
 * image that reads the vector in place and replay a flipped view's paint. Each test can then
 * predict the exact stored word at every device pixel.
 */
#include "platform/coregraphics/Context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace platform::cg;

// Picture size in image pixels; the draw target size and the expected pixels in the tests all
// derive from these two.
constexpr int kW = 10, kH = 4;

// A picture whose rows differ: row r is colour 0xFF0000r0 + column.
std::vector<std::uint32_t> rowPicture(std::uint32_t alpha = 0xFF)
{
    // Alpha goes in the top byte, row + 1 in the next byte and the column in the low byte, so row
    // 0, column 3 is 0xFF010003. The + 1 keeps row 0, column 0 from equalling the opaque black
    // fill 0xFF000000 that the scale test uses as background.
    std::vector<std::uint32_t> px(kW * kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            px[std::size_t(y * kW + x)] = (alpha << 24) | (std::uint32_t(y + 1) << 16) | std::uint32_t(x);
    return px;
}

// The image is kW by kH with 8-bit channels in 4-byte little-endian words and kW * 4 bytes per
// row. It reads px where it lies, so the vector must outlive the image. alphaInfo decides what the
// top byte means.
CGImageRef imageOver(const std::vector<std::uint32_t>& px, std::uint32_t alphaInfo)
{
    auto provider = CGDataProviderCreateWithData(px.data(), px.size() * 4);
    return CGImageCreate(kW, kH, 8, 32, kW * 4, CGColorSpaceCreateDeviceRGB(), kCGBitmapByteOrder32Little | alphaInfo,
                         provider, nullptr, false, kCGRenderingIntentDefault);
}

// What a flipped view's paint does with a picture: the display pass gives the flipped
// view's transform, the drawing code flips the picture again and draws it at target size.
void drawLikeAFlippedView(CGContext& c, double viewHeight, const CGImageRef& image, double dcScale,
                          const CGRect* clip = nullptr)
{
    // These two steps stand for the display pass: moving the origin up by viewHeight and then
    // flipping y makes y grow downward from the view's top.
    c.translateCTM(0, viewHeight);
    c.scaleCTM(1, -1);
    // The clip is applied after the flip, so its rectangle is read in the flipped view's
    // coordinates.
    if (clip)
        c.clipToRect(*clip);
    // The target size is the picture size divided by dcScale, rounded through float. With kW = 10
    // and dcScale 2 it is 5 points, which a backing scale of 2 turns back into 10 device pixels,
    // one per picture pixel.
    const double tw = std::lround(float(kW) * float(1 / dcScale));
    const double th = std::lround(float(kH) * float(1 / dcScale));
    // The save and restore confine the image's own flip to this draw and leave the view's
    // transform and clip as they were.
    c.saveGState();
    // Translating by th and flipping again cancels the view's flip over the target rectangle, so
    // the picture's first row lands at the view's top, upright.
    c.translateCTM(0, th);
    c.scaleCTM(1, -1);
    c.drawImage({{0, 0}, {tw, th}}, *image);
    c.restoreGState();
}

TEST(CGContextTest, APictureOfRowsLandsUprightAtEveryScale)
{
    struct Case {
        double backing;  // the window's backing scale
        double dcScale;  // the drawing code's scale (1 unless it draws at high resolution)
        int pixel;       // device pixels per picture pixel
    };
    const auto px = rowPicture();
    const CGImageRef image = imageOver(px, kCGImageAlphaNoneSkipFirst);
    ASSERT_TRUE(image);
    // With {2, 1, 2} the store is 40 by 16 and the 10 by 4 point target covers 20 by 8 device
    // pixels, so each picture pixel fills a 2 by 2 block. With {2, 2, 1} the target is 5 by 2
    // points, which is 10 by 4 device pixels, one per picture pixel.
    for (const Case& c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{2, 2, 1}}) {
        SCOPED_TRACE(testing::Message() << "backing " << c.backing << " dc " << c.dcScale);
        // The store is a 20 by 8 point view at the backing scale, filled with opaque black so that
        // anything outside the picture is known.
        const int storeW = int(20 * c.backing), storeH = int(8 * c.backing);
        BackingStore store(storeW, storeH, 0xFF000000u);
        CGContext context(store, c.backing);
        drawLikeAFlippedView(context, 8, image, c.dcScale);
        for (int y = 0; y < storeH; ++y)
            for (int x = 0; x < storeW; ++x) {
                // store.pixel counts y from the top row, so store row 0 must hold picture row 0
                // when the picture is upright. Past the picture's extent the fill must remain.
                const int sx = x / c.pixel, sy = y / c.pixel;
                const std::uint32_t expected = sx < kW && sy < kH ? px[std::size_t(sy * kW + sx)] : 0xFF000000u;
                ASSERT_EQ(store.pixel(x, y), expected) << "at " << x << "," << y;
            }
    }
}

TEST(CGContextTest, TheClipLimitsTheWrites)
{
    const auto px = rowPicture();
    const CGImageRef image = imageOver(px, kCGImageAlphaNoneSkipFirst);
    BackingStore store(kW, kH, 0u);
    CGContext context(store, 1);
    // The view height is kH, the store's height, so the flipped view's coordinates equal store
    // columns and rows counted from the top.
    const CGRect clip{{2, 1}, {4, 2}}; // in the flipped view's coordinates: columns 2..5, rows 1..2
    drawLikeAFlippedView(context, kH, image, 1, &clip);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 1 && y < 3;
            // Outside the clip the zero fill must survive untouched.
            EXPECT_EQ(store.pixel(x, y), inside ? px[std::size_t(y * kW + x)] : 0u) << x << "," << y;
        }
}

TEST(CGContextTest, AlphaKindsDecideHowPixelsCombine)
{
    struct Case {
        std::uint32_t alphaInfo;
        std::uint32_t source;
        std::uint32_t expected; // over an opaque 0xFF202020
    };
    // In the half case, alpha 0x80 is about one half: red is 0xFF/2 + 0x20/2, about 0x90, and
    // green and blue are 0x20/2 = 0x10. The result stays opaque over an opaque destination. The
    // premultiplied source holds the same colour with red already scaled to 0x80.
    const Case cases[] = {
        {kCGImageAlphaNoneSkipFirst, 0x00FF8000u, 0xFFFF8000u},   // alpha ignored: an opaque copy
        {kCGImageAlphaFirst, 0x00FF8000u, 0xFF202020u},           // transparent: nothing
        {kCGImageAlphaFirst, 0xFFFF8000u, 0xFFFF8000u},           // opaque: replaces
        {kCGImageAlphaFirst, 0x80FF0000u, 0xFF901010u},           // half over, straight alpha
        {kCGImageAlphaPremultipliedFirst, 0x80800000u, 0xFF901010u}, // the same, premultiplied
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.alphaInfo << " " << c.source);
        std::vector<std::uint32_t> px(kW * kH, c.source);
        BackingStore store(kW, kH, 0xFF202020u);
        CGContext context(store, 1);
        context.drawImage({{0, 0}, {kW, kH}}, *imageOver(px, c.alphaInfo));
        // Every source word is the same and the image covers the whole store, so any one pixel
        // stands for all. A tolerance of 1 per byte allows for rounding in the blend.
        const std::uint32_t got = store.pixel(3, 2);
        for (int shift : {24, 16, 8, 0})
            EXPECT_NEAR(int((got >> shift) & 0xFF), int((c.expected >> shift) & 0xFF), 1) << "byte " << shift;
    }
}

TEST(CGContextTest, WideOpaqueRowsAreOpaqueToTheLastPixel)
{
    constexpr int w = 37; // two runs of sixteen and a tail
    // Every source word has alpha 0 and a distinct low part (0..73). With the alpha skipped, each
    // stored word must be 0xFF000000 plus that value, the tail pixels after the runs included.
    std::vector<std::uint32_t> px(w * 2);
    for (int i = 0; i < w * 2; ++i)
        px[std::size_t(i)] = std::uint32_t(i); // alpha 0
    auto provider = CGDataProviderCreateWithData(px.data(), px.size() * 4);
    // A null colour space and a rendering intent of 0 are accepted here.
    CGImageRef image = CGImageCreate(w, 2, 8, 32, w * 4, nullptr, kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst,
                                     provider, nullptr, false, 0);
    BackingStore store(w, 2, 0u);
    CGContext context(store, 1);
    context.drawImage({{0, 0}, {w, 2}}, *image);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < w; ++x)
            ASSERT_EQ(store.pixel(x, y), 0xFF000000u | std::uint32_t(y * w + x)) << x << "," << y;
}

TEST(CGContextTest, OpaqueCopiesOfWholeRowsAndOfPartsGiveTheSamePixels)
{
    // Whole stored rows go in one copy, other layouts row by row: both are the image's words
    // made opaque, upright, where the rectangle and the clip put them.
    struct Case {
        const char* name;
        int storeW, storeH;
        int x, y;                // the rectangle's origin, y-up
        int padding;             // words after each image row
        bool clipLastColumn;
        bool upsideDown = false; // a flipped user space: the first row lands at the bottom
    };
    constexpr int w = 37, h = 5;
    const Case cases[] = {
        {"store of the image's size", w, h, 0, 0, 0, false},
        {"whole rows of a taller store", w, h + 6, 0, 2, 0, false},
        {"a store one column wider", w + 1, h, 0, 0, 0, false},
        {"moved right", w + 3, h, 3, 0, 0, false},
        {"image rows with padding", w, h, 0, 0, 3, false},
        {"last column clipped", w, h, 0, 0, 0, true},
        {"upside down", w, h, 0, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The stride counts in words. The padding words hold values too, so a reader that ignored
        // the stride would pick them up and fail the comparison.
        const std::size_t stride = std::size_t(w + c.padding);
        std::vector<std::uint32_t> px(stride * h);
        for (std::size_t i = 0; i < px.size(); ++i)
            px[i] = std::uint32_t(i * 0x01030507u); // every alpha byte, none forced
        auto provider = CGDataProviderCreateWithData(px.data(), px.size() * 4);
        CGImageRef image = CGImageCreate(w, h, 8, 32, stride * 4, nullptr,
                                         kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst, provider, nullptr, false, 0);
        // Its alpha is not 0xFF, so this fill can never be mistaken for a drawn pixel.
        BackingStore store(c.storeW, c.storeH, 0x11111111u);
        CGContext context(store, 1);
        // A clip w - 1 wide drops just the image's last column.
        if (c.clipLastColumn)
            context.clipToRect({{0, 0}, {CGFloat(w - 1), CGFloat(c.storeH)}});
        if (c.upsideDown) {
            // Moving up by the store height and flipping y makes user y count down from the top.
            context.translateCTM(0, c.storeH);
            context.scaleCTM(1, -1);
        }
        context.drawImage({{CGFloat(c.x), CGFloat(c.y)}, {w, h}}, *image);
        // Upright, with storeH = 11, y = 2 and h = 5, the first image row lands at store row 11 -
        // 2 - 5 = 4 and the rows run 4..8 downward. Upside down with y = 0, the first row lands at
        // row 4 and later rows go upward to row 0.
        const int first = c.upsideDown ? c.y + h - 1 : c.storeH - c.y - h; // the stored row of the first image row
        for (int y = 0; y < c.storeH; ++y)
            for (int x = 0; x < c.storeW; ++x) {
                const int ix = x - c.x, iy = c.upsideDown ? first - y : y - first;
                const bool inside = ix >= 0 && ix < (c.clipLastColumn ? w - 1 : w) && iy >= 0 && iy < h;
                const std::uint32_t expected =
                    inside ? 0xFF000000u | px[std::size_t(iy) * stride + std::size_t(ix)] : 0x11111111u;
                ASSERT_EQ(store.pixel(x, y), expected) << x << "," << y;
            }
    }
}

TEST(CGContextTest, ImagesReadTheCallersMemoryInPlace)
{
    auto px = rowPicture();
    // Counts calls of the provider's release callback, which runs once nothing holds the provider
    // any more.
    int released = 0;
    {
        auto provider = CGDataProviderCreateWithData(px.data(), px.size() * 4, [&](const void*, std::size_t) { ++released; });
        CGImageRef image = CGImageCreate(kW, kH, 8, 32, kW * 4, nullptr, kCGBitmapByteOrder32Little | kCGImageAlphaNoneSkipFirst,
                                         provider, nullptr, false, 0);
        // Dropping the test's own handle must not release the data while the image still holds the
        // provider.
        provider.reset();
        EXPECT_EQ(released, 0) << "the image keeps its provider";
        // The draw must show this later write, which proves the image reads the vector rather than
        // a copy of it.
        px[0] = 0xFF123456u; // changed after the image was made
        BackingStore store(kW, kH);
        CGContext context(store, 1);
        context.drawImage({{0, 0}, {kW, kH}}, *image);
        EXPECT_EQ(store.pixel(0, 0), 0xFF123456u);
    }
    // Leaving the block destroys the image, the last holder, so the callback has run exactly once.
    EXPECT_EQ(released, 1);
}

TEST(CGContextTest, LayoutsTheRasterCannotDrawAreRefused)
{
    const auto px = rowPicture();
    auto provider = CGDataProviderCreateWithData(px.data(), px.size() * 4);
    const std::uint32_t le = kCGBitmapByteOrder32Little;
    struct Case {
        std::size_t w, h, bpc, bpp, bpr;
        std::uint32_t info;
        bool ok;
    };
    // Of these layouts only the first is accepted. The others change the channel size, the pixel
    // size, the word byte order or the alpha position, or give a row or height that the provider's
    // bytes cannot back.
    const Case cases[] = {
        {kW, kH, 8, 32, kW * 4, le | kCGImageAlphaFirst, true},
        {kW, kH, 16, 32, kW * 4, le | kCGImageAlphaFirst, false},
        {kW, kH, 8, 24, kW * 4, le | kCGImageAlphaFirst, false},
        {kW, kH, 8, 32, kW * 4, kCGImageAlphaFirst, false},          // big-endian words
        {kW, kH, 8, 32, kW * 4, le | kCGImageAlphaPremultipliedLast, false},
        {kW, kH, 8, 32, kW * 4 - 4, le | kCGImageAlphaFirst, false},  // rows shorter than the width
        {kW, kH + 1, 8, 32, kW * 4, le | kCGImageAlphaFirst, false},  // more rows than bytes
        {kW, kH, 8, 32, std::size_t(-4) / 2, le | kCGImageAlphaFirst, false}, // overflowing rows
    };
    // In the last case about half of SIZE_MAX bytes per row, times 4 rows, exceeds size_t. The
    // layout must be refused rather than wrap around to a small size.
    for (const Case& c : cases)
        EXPECT_EQ(CGImageCreate(c.w, c.h, c.bpc, c.bpp, c.bpr, nullptr, c.info, provider, nullptr, false, 0) != nullptr, c.ok)
            << c.w << "x" << c.h << " bpc " << c.bpc << " bpr " << c.bpr << " info " << std::hex << c.info;
}

TEST(CGContextTest, TheStateStackRestoresTransformAndClip)
{
    BackingStore store(8, 8);
    // Scale 2 makes the initial CTM a 2x scale from points to device pixels. The translation (1,
    // 2) then shows up as (2, 4), and the clip {0, 0, 1, 1} is kept in device space as {2, 4, 2,
    // 2}.
    CGContext context(store, 2);
    const CGGState initial = context.state();
    CGContextSaveGState(&context);
    CGContextTranslateCTM(&context, 1, 2);
    CGContextClipToRect(&context, {{0, 0}, {1, 1}});
    // The line width is changed inside the save to check that restore brings it back to 1 as well.
    CGContextSetLineWidth(&context, 0.1);
    EXPECT_EQ(context.state().ctm, (CGAffineTransform{2, 0, 0, 2, 2, 4}));
    EXPECT_EQ(context.state().clip, (CGRect{{2, 4}, {2, 2}}));
    CGContextRestoreGState(&context);
    // With the stack already empty, a second restore leaves the state as it is.
    CGContextRestoreGState(&context); // unmatched: nothing
    EXPECT_EQ(context.state().ctm, initial.ctm);
    EXPECT_EQ(context.state().clip, initial.clip);
    EXPECT_EQ(context.state().lineWidth, 1);
    CGContextSaveGState(nullptr); // a null context does nothing
}

} // namespace
