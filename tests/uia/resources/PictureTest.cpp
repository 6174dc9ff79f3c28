/*
 * Exercises the Picture pixel buffer through its public calls only. The tests cover how setSize
 * grows, keeps or shrinks the buffer and which sizes it refuses. They check that the clip
 * rectangle is reported against the current origin and cut to the picture, and which drawing calls
 * an empty clip stops. They also check how the animation frame size follows the frame count and
 * orientation. Each test builds its own Picture, so no state passes between them.
 */
#include "uia/resources/Picture.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using Qor::GP::Point;
using Qor::GP::Rect;
using Qor::UIA::Picture;

TEST(Picture, SizingAndItsLimits)
{
    Picture p;
    EXPECT_FALSE(p.setSize(0, 0)) << "nothing needed and no buffer";
    ASSERT_TRUE(p.setSize(10, 10));
    // 10 × 10 pixels of four-byte words make 400 bytes.
    EXPECT_EQ(p.getAllocatedBytes(), 400u);
    EXPECT_TRUE(p.setSize(5, 5)) << "smaller keeps the larger buffer";
    EXPECT_EQ(p.getAllocatedBytes(), 400u);
    EXPECT_TRUE(p.setSize(0, 0, true));
    // The third argument forces the buffer down, yet the expected 16 bytes show that an empty size
    // still leaves an allocation.
    EXPECT_EQ(p.getAllocatedBytes(), 16u);

    ASSERT_TRUE(p.setSize(4, 3));
    struct Case {
        int w, h;
    };
    // Negative sides, a side one past s_maxSide and pixel counts such as 16384 × 16384 =
    // 268,435,456 must all be refused; with int max as width, width × height does not fit in an
    // int.
    const Case refused[] = {{-1, 4}, {4, -1}, {32768, 32768}, {Picture::s_maxSide + 1, 1}, {16384, 16384},
                            {std::numeric_limits<int>::max(), 2}};
    for (const Case& c : refused) {
        EXPECT_FALSE(p.setSize(c.w, c.h)) << c.w << " x " << c.h;
        // A refused size must leave the earlier 4 × 3 size in place, checked after every case.
        EXPECT_EQ(p.getWidth(), 4);
        EXPECT_EQ(p.getHeight(), 3);
    }
}

TEST(Picture, ClipAndOrigin)
{
    Picture p;
    ASSERT_TRUE(p.setSize(20, 10));
    p.setClipRect({40, 40, 50, 50});
    EXPECT_TRUE(p.isClipActive());
    // A clip wholly outside the 20 × 10 picture is cut to an empty rectangle but still counts as
    // active.
    EXPECT_EQ(p.getClipRect(), Rect{});

    p.setClipRect({-5, 2, 8, 30});
    // The left edge −5 is cut to 0 and the bottom 30 to the picture height 10.
    EXPECT_EQ(p.getClipRect(), (Rect{0, 2, 8, 10}));
    p.setOrigin({3, 1}); // the clip stays on the same pixels
    // The stored clip {0,2,8,10} less origin (3,1) would be {−3,1,5,9}, and its left edge is then
    // cut to 0.
    EXPECT_EQ(p.getClipRect(), (Rect{0, 1, 5, 9}));
    p.setOrigin({0, 0}); // and was cut at zero on the way
    EXPECT_EQ(p.getClipRect(), (Rect{3, 2, 8, 10}));

    p.setOrigin({2, 2});
    // A resize resets the clip to the whole new picture and the origin to zero, as the next three
    // checks show.
    ASSERT_TRUE(p.setSize(6, 6));
    EXPECT_FALSE(p.isClipActive());
    EXPECT_EQ(p.getClipRect(), (Rect{0, 0, 6, 6}));
    EXPECT_EQ(p.getOrigin(), Point{});
}

TEST(Picture, EmptyClipStopsOnlyClippedDrawing)
{
    Picture p;
    ASSERT_TRUE(p.setSize(4, 4));
    p.clear(0xFF000000);
    p.setOrigin({1, 1});
    p.setClipRect({100, 100, 101, 101});
    // The clip lies outside the 4 × 4 picture, so each of these four origin-relative calls must
    // leave every pixel black.
    p.fillArea(-1, -1, 4, 4, 0xFFFFFFFF);
    p.drawLine(-1, -1, 3, 3, 0xFFFFFFFF);
    p.drawRectangle(-1, -1, 4, 4, 0xFFFFFFFF);
    p.invertArea(-1, -1, 4, 4);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p.getData()[i], 0xFF000000u);
    // These two calls still write while the clip is empty.
    p.fillAreaUC(0, 0, 1, 1, 0xFF00FF00);
    p.setAreaColor({1, 1, 2, 2}, 0xFF0000FF);
    EXPECT_EQ(p.getPixelUC(0, 0), 0xFF00FF00u);
    EXPECT_EQ(p.getPixelUC(1, 1), 0xFF0000FFu);
    p.clear(0x12345678); // ignores origin and clip
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(p.getData()[i], 0x12345678u);
}

TEST(Picture, AnimationFrameSize)
{
    Picture p;
    ASSERT_TRUE(p.setSize(30, 20));
    // With one frame, the frame is the whole picture.
    EXPECT_EQ(p.getAnimationWidth(), 30);
    EXPECT_EQ(p.getAnimationHeight(), 20);
    p.setNumAnimations(3);
    // Three frames stacked in 20 rows give 20 / 3 = 6 rows each, the leftover row dropped.
    EXPECT_EQ(p.getAnimationHeight(), 6);
    p.setAnimationOrientation(static_cast<Picture::eOrientation>(5)); // side by side
    // 30 columns over three frames give 10, and the frame keeps the full height 20.
    EXPECT_EQ(p.getAnimationWidth(), 10);
    EXPECT_EQ(p.getAnimationHeight(), 20);
}

} // namespace
