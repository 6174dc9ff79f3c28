/*
 * Paints a Picture through DeviceContext in a flipped NSView subclass on a headless display, then
 * checks the captured frame pixel by pixel. Runs cover 1x and 2x scale, clipping, and alpha.
 * drawRect: reads the shared plan(), so tests set it before calling paint(). SetUp fills a 10 x 4
 * picture with coordinate-coded colours and resets the plan. The remaining tests check attach and
 * detach state on a bare context, and NSImage conversion.
 */
#include "UiaFixture.h"

#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Image.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/coregraphics/Displays.h"
#include "uia/CGImageProvider.h"
#include "uia/DeviceContext.h"
#include "uia/resources/Picture.h"

#include <optional>

namespace {

using namespace appkit_test;
using Qor::UIA::DeviceContext;
using Qor::UIA::Picture;

constexpr std::uint32_t kBackground = 0xFF202020u;

std::uint32_t colourAt(int x, int y)
{
    // x + 1 and y + 1 sit in separate bit fields, so every pixel differs from the others and from
    // the background. (0,0) gives 0xFF100100.
    return 0xFF000000u | std::uint32_t(y + 1) << 20 | std::uint32_t(x + 1) << 8;
}

struct tDrawPlan {
    const Picture* picture = nullptr;
    bool bAlpha = false;
    // nullopt means no clip.
    std::optional<NSRect> clip; ///< view coordinates, top-left origin
};
tDrawPlan& plan()
{
    static tDrawPlan s_plan;
    return s_plan;
}

// A flipped view that paints through a device context, as a window's view does.
void drawWithDeviceContext(id self, SEL, NSRect)
{
    cg::CGContextRef context = GraphicsContext::current();
    // The whole view is filled first, so pixels the picture does not cover read as kBackground.
    context->fillRect(View::bounds(self), kBackground);
    DeviceContext dc(0, 0);
    dc.attachOSHandle(context);
    // The clip is set after attach, whose state push (depth 2 in the attach test) is popped again
    // by detach.
    if (plan().clip)
        cg::CGContextClipToRect(context, *plan().clip);
    dc.updateFromPicture(*plan().picture, plan().bAlpha);
    dc.detachOSHandle();
}

bool answerYes(id, SEL)
{
    return true;
}

objc::Class paintingViewClass()
{
    // The class is registered once, on the first call.
    static objc::Class s_class = makeClass("UiaPaintingView", "NSView", [](objc::Class cls) {
        objc::addMethod(cls, "drawRect:", &drawWithDeviceContext);
        // Flipped, so y grows downwards and the picture and clip both start at the top-left.
        objc::addMethod(cls, "isFlipped", &answerYes);
    });
    return s_class;
}

class DeviceContextTest : public AppKitTest {
protected:
    void SetUp() override
    {
        AppKitTest::SetUp();
        Application::sharedApplication();
        ASSERT_TRUE(m_picture.setSize(10, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 10; ++x)
                m_picture.setPixelUC(x, y, colourAt(x, y));
        plan() = {&m_picture, false, std::nullopt};
    }

    /// Paints a 20 x 10 window on a screen of that scale and answers its captured frame.
    cg::BackingStore paint(double scale)
    {
        cg::setActiveDisplays({{1, {{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1050}}, scale}});
        id window = Window::create({{100, 100}, {20, 10}}, WindowStyleMask::Titled);
        id view = View::create({{0, 0}, {20, 10}}, paintingViewClass());
        Window::setContentView(window, view);
        // The window holds the content view, so the local reference is dropped.
        objc::release(view);
        // With release-on-close off, the release after close is the only one.
        Window::setReleasedWhenClosed(window, false);
        Window::orderFront(window);
        pump();
        const auto* shown = display().window(Window::windowNumber(window));
        // An empty store when no window was shown, so the size asserts fail instead of crashing.
        cg::BackingStore frame = shown ? shown->frame : cg::BackingStore();
        Window::close(window);
        objc::release(window);
        return frame;
    }

    Picture m_picture;
};

TEST_F(DeviceContextTest, PictureLandsUprightAtTheTopLeft)
{
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const cg::BackingStore frame = paint(scale);
        const int s = int(scale);
        ASSERT_EQ(frame.width(), 20 * s);
        ASSERT_EQ(frame.height(), 10 * s);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                const std::uint32_t expected = x < 10 && y < 4 ? colourAt(x, y) : kBackground;
                // At scale s each logical pixel is an s x s block. Sampling its top-right and
                // bottom-left device pixels checks the whole block: at s = 2, x = 3, y = 1 reads
                // (7,2) and (6,3).
                ASSERT_EQ(frame.pixel(x * s + s - 1, y * s), expected) << x << ',' << y;
                ASSERT_EQ(frame.pixel(x * s, y * s + s - 1), expected) << x << ',' << y;
            }
        if (scale == 2.0)
            writePng(frame, "/tmp/uia-device-context-2x.png");
    }
}

TEST_F(DeviceContextTest, ClipLimitsTheWrites)
{
    plan().clip = NSRect{{2, 1}, {4, 2}};
    for (const double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        const cg::BackingStore frame = paint(scale);
        const int s = int(scale);
        ASSERT_EQ(frame.width(), 20 * s);
        for (int y = 0; y < 10; ++y)
            for (int x = 0; x < 20; ++x) {
                // The clip {2,1} size {4,2} covers x 2 to 5 and y 1 to 2 in top-left coordinates.
                const bool inClip = x >= 2 && x < 6 && y >= 1 && y < 3;
                ASSERT_EQ(frame.pixel(x * s, y * s), inClip ? colourAt(x, y) : kBackground) << x << ',' << y;
            }
    }
}

TEST_F(DeviceContextTest, AlphaDecidesBetweenOpaqueCopyAndBlending)
{
    // Half-transparent pure red over the dark background.
    m_picture.clear(0x80FF0000u);
    plan().bAlpha = false;
    const cg::BackingStore opaque = paint(1.0);
    ASSERT_EQ(opaque.width(), 20);
    // Without alpha the alpha byte is ignored and the colour is copied as opaque red.
    EXPECT_EQ(opaque.pixel(0, 0), 0xFFFF0000u);
    plan().bAlpha = true;
    const cg::BackingStore blending = paint(1.0);
    ASSERT_EQ(blending.width(), 20);
    const std::uint32_t blended = blending.pixel(0, 0);
    // Expected blend of red 0xFF at alpha 0x80 over 0x20: (255 x 128 + 32 x 127) / 255 = 36704 /
    // 255 ≈ 143, and blue (32 x 127) / 255 ≈ 15, each within 1.
    EXPECT_NEAR(int((blended >> 16) & 0xFF), (0xFF * 0x80 + 0x20 * 0x7F) / 0xFF, 1);
    EXPECT_NEAR(int(blended & 0xFF), (0x20 * 0x7F) / 0xFF, 1);
}

TEST_F(DeviceContextTest, AttachSetsTheDrawingStateAndDetachRestoresIt)
{
    cg::BackingStore store(4, 4);
    cg::CGContext context(store, 1);
    DeviceContext dc(0, 0);
    dc.attachOSHandle(&context);
    // Attach pushes one state and sets non-antialiased drawing with no interpolation.
    EXPECT_EQ(context.depth(), 2u);
    EXPECT_FALSE(context.state().shouldAntialias);
    EXPECT_EQ(context.state().interpolationQuality, cg::kCGInterpolationNone);
    EXPECT_EQ(context.state().lineWidth, double(0.1f));
    EXPECT_TRUE(context.state().fillColorSpace);
    dc.detachOSHandle();
    // Detach pops back to the caller's state and clears the handle.
    EXPECT_EQ(context.depth(), 1u);
    EXPECT_TRUE(context.state().shouldAntialias);
    EXPECT_EQ(dc.getOSHandle(), nullptr);
    dc.updateFromPicture(m_picture, false); // no context: nothing, no crash
}

TEST_F(DeviceContextTest, NSImageFromPictureKeepsRowsInOrder)
{
    id image = Qor::UIA::createNSImageFromPicture(m_picture, false);
    ASSERT_NE(image, nullptr);
    const cg::BackingStore& pixels = Image::pixels(image);
    ASSERT_EQ(pixels.width(), 10);
    ASSERT_EQ(pixels.height(), 4);
    // The first pixel of the first row and the last pixel of the last row match, so rows keep
    // their order.
    EXPECT_EQ(pixels.pixel(0, 0), colourAt(0, 0));
    EXPECT_EQ(pixels.pixel(9, 3), colourAt(9, 3));
    objc::release(image);
}

} // namespace
