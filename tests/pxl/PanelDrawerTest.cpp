/*
 * Tests PanelDrawer on the root of a small pane: backgrounds, borders, pictures, dye masks and
 * text, drawn from the DrawingCache that StyleLookup builds from RuleStyle rules. Each test adds
 * rules and calls restyle to rebuild the cache as the layout pass would. It then paints into a
 * fresh BackgroundDrawingCanvas at scale 1 or 1.5 and reads pixels or ink bounds; some tests read
 * the cache's colours directly. Mouse state set on the pane between paints changes what the cache
 * answers without a rebuild.
 */
#include "pxl/PanelDrawer.h"

#include "ButtonEvents.h"
#include "PixelTestSupport.h"
#include "RuleStyle.h"
#include "WidgetFixture.h"
#include "pxl/BackgroundDrawingCanvas.h"
#include "pxl/DrawingCache.h"
#include "pxl/Lib.h"
#include "pxl/PaintContext.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qor::PXL {
namespace {

using Testing::halfMask;
using Testing::inkBounds;
using Testing::ninePatch;
using Testing::pixelAt;
using Testing::RuleStyle;
using Testing::states;
using Testing::sym;
using Testing::TestWidget;
using Testing::writePng;

constexpr std::uint32_t kPlain = 0xFF3060A0u;
constexpr std::uint32_t kDown = 0xFF802020u;
constexpr std::uint32_t kOver = 0xFF20A040u;
constexpr std::uint32_t kBorder = 0xFFFFFF00u;
constexpr std::uint32_t kRed = 0xFFFF0000u;
constexpr std::uint32_t kBlue = 0xFF0000FFu;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;

/// A 60 x 30 pane whose root has margins of 3, painted through a canvas at the given scale.
class PanelDrawerTest : public ::testing::Test {
protected:
    // Lib is started before the style is installed and stopped last in TearDown. The margins of 3
    // on each side are where pictures and text start unless a rule says otherwise.
    void SetUp() override
    {
        ASSERT_TRUE(Lib::init());
        previous = StyleLookup::install(style);
        root = std::make_shared<TestWidget>();
        pane.setSize({60, 30});
        pane.setRoot(root, "root");
        root->setMargin({3, 3, 3, 3});
    }
    void TearDown() override
    {
        pane.setRoot(nullptr, "");
        root.reset();
        StyleLookup::install(previous);
        Lib::deInit();
    }

    /// What the layout pass does after a style change.
    void restyle() { StyleLookup::get().rebuildDrawingCache(*root); }

    // Builds a canvas of the pane's size at scale and sets its origin to root's absolute position,
    // so root coordinates map onto it. It runs draw with a background-pass context clipped to the
    // whole pane, then resets the origin before returning the canvas.
    std::unique_ptr<BackgroundDrawingCanvas> paint(float scale, const GP::Region& region,
                                                   const std::function<void(PaintContext&)>& draw)
    {
        auto canvas = std::make_unique<BackgroundDrawingCanvas>();
        canvas->setBackingScaleFactor(scale);
        canvas->onSize({60, 30});
        canvas->setOrigin(root->getAbsolutePos());
        PaintContext context(*canvas, region, {0, 0, 60, 30}, scale, PaintContext::eBackgroundPass);
        draw(context);
        canvas->resetOrigin();
        return canvas;
    }
    std::unique_ptr<BackgroundDrawingCanvas> paintPanel(float scale = 1.0f)
    {
        return paint(scale, GP::Region(GP::Rect{0, 0, 60, 30}),
                     [this](PaintContext& c) { drawer.drawPanelItem(*root, c); });
    }

    std::shared_ptr<RuleStyle> style = std::make_shared<RuleStyle>();
    std::shared_ptr<StyleLookup> previous;
    Pane pane;
    std::shared_ptr<TestWidget> root;
    PanelDrawer drawer;
};

// The three background rules are tried in the order added. With both down and over held the result
// is kDown, because the down rule comes first. Over alone gives kOver, and neither gives kPlain.
// The last case repeats the first to check the state goes back. An unchanged collects count shows
// the cases were answered without collecting rules again.
TEST_F(PanelDrawerTest, TheFirstRuleWhoseStatesHoldDecidesAtPaintTime)
{
    // In lookup order: the state rules are more specific than the plain one.
    style->add(*root, "background-color", kDown, states({{"down", true}}));
    style->add(*root, "background-color", kOver, states({{"over", true}}));
    style->add(*root, "background-color", kPlain);
    restyle();
    const int collectsAfterRebuild = style->collects;

    struct Case {
        bool down, over;
        std::uint32_t expected;
    };
    for (const Case c : {Case{false, false, kPlain}, Case{false, true, kOver}, Case{true, false, kDown},
                         Case{true, true, kDown}, Case{false, false, kPlain}}) {
        Testing::sendButton(pane, {30, 15}, 1, c.down ? 1 : 2); // the left button held, or let go
        pane.setOver(c.over ? root : nullptr);
        EXPECT_EQ(pixelAt(paintPanel()->getPicture(), 30, 15), c.expected) << c.down << c.over;
    }
    EXPECT_EQ(style->collects, collectsAfterRebuild) << "state changes need no rebuild";
}

TEST_F(PanelDrawerTest, ColoursByRoleBorderAndNo)
{
    style->add(*root, "background-color", kPlain);
    style->add(*root, "background-border-color", kBorder);
    style->add(*root, "foreground-color", std::string("no"), states({{"over", true}}));
    style->add(*root, "foreground-color", kWhite);
    style->add(*root, "foreground-border-color", kRed);
    style->add(*root, "dye-color", 7); // not a colour word: no entry
    restyle();
    // getColor takes a role, whether the border colour is wanted, and a palette index. The
    // foreground's border colour is read under eSelectionBackground with the border flag.
    // dye-color 7 gives 0 because a number is not a colour.
    const DrawingCache& cache = StyleLookup::get().getDrawingCache(*root);
    EXPECT_EQ(cache.getColor(DrawingCache::eBackground, false, 0), kPlain);
    EXPECT_EQ(cache.getColor(DrawingCache::eBackground, true, 0), kBorder);
    EXPECT_EQ(cache.getColor(DrawingCache::eForeground, false, 0), kWhite);
    EXPECT_EQ(cache.getColor(DrawingCache::eSelectionBackground, true, 0), kRed);
    EXPECT_EQ(cache.getColor(DrawingCache::eDye, false, 0), 0u);
    // The "no" rule holds only while root is hovered, and then the foreground colour reads as 0.
    pane.setOver(root);
    EXPECT_EQ(cache.getColor(DrawingCache::eForeground, false, 0), 0u);

    // "no" hides the text.
    const GP::Region whole(GP::Rect{0, 0, 60, 30});
    const auto text = [&](PaintContext& c) { drawer.drawTextItem(*root, "Hello", c, eTextHorizontal); };
    // inkBounds with 0 gives the rectangle of pixels other than 0 in the given area, so an empty
    // result means no text was drawn.
    EXPECT_TRUE(inkBounds(paint(1.0f, whole, text)->getPicture(), 0, {0, 0, 60, 30}).isEmpty());
    pane.setOver(nullptr);
    EXPECT_FALSE(inkBounds(paint(1.0f, whole, text)->getPicture(), 0, {0, 0, 60, 30}).isEmpty());
}

TEST_F(PanelDrawerTest, AnInvisibleFillLeavesOnlyTheBorder)
{
    // A fill the test names invisible draws nothing, so the only ink is the one-pixel border. The
    // whole 60 x 30 rectangle has ink, but the inside from (1, 1) to (59, 29) has none.
    style->add(*root, "background-color", 0x00FF0000u);
    style->add(*root, "background-border-color", kBorder);
    restyle();
    const auto canvas = paintPanel();
    EXPECT_EQ(inkBounds(canvas->getPicture(), 0, {0, 0, 60, 30}), (GP::Rect{0, 0, 60, 30}));
    EXPECT_EQ(pixelAt(canvas->getPicture(), 0, 10), kBorder);
    EXPECT_EQ(pixelAt(canvas->getPicture(), 59, 29), kBorder);
    EXPECT_EQ(inkBounds(canvas->getPicture(), 0, {1, 1, 59, 29}), GP::Rect{});
}

TEST_F(PanelDrawerTest, PicturePlacementFollowsMarginDisplacementAndFrame)
{
    // A two-frame strip, 4 x 8 stacked: frame 0 red, frame 1 blue.
    auto strip = std::make_shared<UIA::Picture>();
    strip->setSize(4, 8);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            strip->setPixelUC(x, y, y < 4 ? kRed : kBlue);
    // Two animation frames split the 8 rows into two 4 x 4 frames.
    strip->setNumAnimations(2);
    style->add(*root, "picture", LazyPicture(std::shared_ptr<const UIA::Picture>(strip)));

    struct Case {
        const char* what;
        std::vector<std::pair<const char*, StyleValue>> extra;
        GP::Rect ink;
        std::uint32_t colour;
    };
    // Ink rectangles traced: inside the margins the 4 x 4 frame starts at (3, 3), and with margins
    // included at (0, 0). Displaced by (5, 2) it starts at (8, 5), and frame 1 is blue at (3, 3).
    // The integer 1 is not taken as a bool, so the margins still apply.
    const Case cases[] = {
        {"inside the margins", {}, {3, 3, 7, 7}, kRed},
        {"including them", {{"picture-includes-margin", true}}, {0, 0, 4, 4}, kRed},
        {"displaced", {{"picture-displacement", GP::Point{5, 2}}}, {8, 5, 12, 9}, kRed},
        {"second frame", {{"animation-index", 1}}, {3, 3, 7, 7}, kBlue},
        {"not a bool", {{"picture-includes-margin", 1}}, {3, 3, 7, 7}, kRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case's extra rules sit on top of the picture rule and are removed by restoring the
        // saved list.
        RuleStyle::Rules saved = style->rules;
        for (const auto& [name, value] : c.extra)
            style->add(*root, name, value);
        restyle();
        const auto canvas = paintPanel();
        EXPECT_EQ(inkBounds(canvas->getPicture(), 0, {0, 0, 60, 30}), c.ink);
        EXPECT_EQ(pixelAt(canvas->getPicture(), c.ink.left, c.ink.top), c.colour);
        style->rules = saved;
    }
}

TEST_F(PanelDrawerTest, TheDyeMaskTintsWithTheDyeColour)
{
    // With picture-includes-margin the mask starts at root's origin rather than at (3, 3). At
    // scale 1 s is 2, and at 1.5 it is 3. (40, 20) lies outside the mask and keeps the white fill.
    // The pixels other than white must cover exactly the scaled 4 x 8 rectangle, the red half of
    // the mask.
    style->add(*root, "background-color", kWhite);
    style->add(*root, "dye-mask-picture", LazyPicture(halfMask(8)));
    style->add(*root, "dye-color", kRed);
    style->add(*root, "picture-includes-margin", true);
    restyle();
    for (float scale : {1.0f, 1.5f}) {
        const auto canvas = paintPanel(scale);
        const UIA::Picture& p = canvas->getPicture();
        const int s = int(scale * 2); // a pixel well inside each half of the mask at 1.0 and 1.5
        EXPECT_EQ(pixelAt(p, s, s), kRed) << scale;
        EXPECT_EQ(pixelAt(p, 5 * s, s), kWhite) << scale;
        EXPECT_EQ(pixelAt(p, 40, 20), kWhite) << scale;
        EXPECT_EQ(inkBounds(p, kWhite, {0, 0, p.getWidth(), p.getHeight()}), canvas->scaled(GP::Rect{0, 0, 4, 8}));
        EXPECT_TRUE(writePng(p, "panel-dye-" + std::to_string(int(scale * 10)) + ".png"));
    }
}

TEST_F(PanelDrawerTest, PaintingKeepsToTheRegionAndTheClip)
{
    style->add(*root, "background-color", kPlain);
    style->add(*root, "background-border-color", kBorder);
    style->add(*root, "picture", LazyPicture(ninePatch()));
    style->add(*root, "foreground-color", kWhite);
    restyle();
    // The second rectangle reaches x = 70, past the canvas, and the clip given to the context
    // stops at x = 50. Paint may therefore land only in (5, 5) to (20, 12) and (30, 0) to (50,
    // 10), scaled to device pixels. Every non-zero pixel is checked against these, and inside > 0
    // makes sure something was drawn.
    GP::Region region(GP::Rect{5, 5, 20, 12});
    region.addFast({30, 0, 70, 10});
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        auto canvas = std::make_unique<BackgroundDrawingCanvas>();
        canvas->setBackingScaleFactor(scale);
        canvas->onSize({60, 30});
        canvas->setOrigin(root->getAbsolutePos());
        PaintContext context(*canvas, region, {0, 0, 50, 30}, scale, PaintContext::eBackgroundPass);
        drawer.drawPanelItem(*root, context);
        drawer.drawTextItem(*root, "Region", context, eTextHorizontal);
        const UIA::Picture& p = canvas->getPicture();
        int inside = 0;
        for (int y = 0; y < p.getHeight(); ++y)
            for (int x = 0; x < p.getWidth(); ++x) {
                const bool allowed = canvas->scaled(GP::Rect{5, 5, 20, 12}).contains(GP::Point{x, y}) ||
                                     canvas->scaled(GP::Rect{30, 0, 50, 10}).contains(GP::Point{x, y});
                if (pixelAt(p, x, y) != 0) {
                    EXPECT_TRUE(allowed) << x << "," << y;
                    ++inside;
                }
            }
        EXPECT_GT(inside, 0);
        EXPECT_TRUE(writePng(p, "panel-region-" + std::to_string(int(scale * 10)) + ".png"));
    }
}

// The child's background comes from palette 2 of the root. Before root has palette values, index 1
// falls back to the plain background colour. The cache is not rebuilt after root's values are set,
// yet getColor returns them: index 1 gives palette2-color1 and index 0 palette2-color0.
TEST_F(PanelDrawerTest, APaletteTakesTheRootsPaletteColour)
{
    auto child = std::make_shared<TestWidget>();
    root->insertChildWidget(child, "child");
    style->add(*child, "background-color", kPlain);
    style->add(*child, "background-color-palette", 2);
    StyleLookup::get().rebuildDrawingCache(*child);
    const DrawingCache& cache = StyleLookup::get().getDrawingCache(*child);
    EXPECT_EQ(cache.getColor(DrawingCache::eBackground, false, 1), kPlain) << "the root gives none";
    style->values[{root.get(), sym("palette2-color1")}] = kOver;
    style->values[{root.get(), sym("palette2-color0")}] = kDown;
    EXPECT_EQ(cache.getColor(DrawingCache::eBackground, false, 1), kOver);
    EXPECT_EQ(cache.getColor(DrawingCache::eBackground, false, 0), kDown);
}

// With margins of 3 and a displacement of 20, text starts at x >= 23 and has 60 - 6 - 20 = 34
// units left before the right margin at 57. On the 54 x 24 inner rectangle, getMaxTextLength gives
// those 34 for horizontal text, the full height 24 for eTextRotated90, and 0 for rotation 2.
TEST_F(PanelDrawerTest, TextIsCroppedToTheRoomLeftByTheDisplacement)
{
    style->add(*root, "foreground-color", kWhite);
    style->add(*root, "text-displacement", GP::Point{20, 0});
    restyle();
    // Crop mode and suffix are set before drawing, so the long text is cut to the room left and
    // ends with the suffix.
    drawer.m_stringCropper.cropper.cropMode = GP::StringCropper::eCropAppend;
    drawer.m_stringCropper.cropper.insertText = "...";
    (void)StyleLookup::get().getDrawingCache(*root);
    const auto canvas = paint(1.0f, GP::Region(GP::Rect{0, 0, 60, 30}), [&](PaintContext& c) {
        drawer.drawTextItem(*root, "A rather long text", c, eTextHorizontal);
    });
    const GP::Rect ink = inkBounds(canvas->getPicture(), 0, {0, 0, 60, 30});
    EXPECT_GE(ink.left, 23) << "moved by the displacement";
    EXPECT_LE(ink.right, 57) << "cropped to the 34 units left";
    EXPECT_EQ(drawer.getMaxTextLength({0, 0, 54, 24}, eTextHorizontal), 34);
    EXPECT_EQ(drawer.getMaxTextLength({0, 0, 54, 24}, eTextRotated90), 24);
    EXPECT_EQ(drawer.getMaxTextLength({0, 0, 54, 24}, eTextRotation(2)), 0);
}

// at() maps a pane point to the top-left device pixel it covers at the current scale. Reading from
// the edge inward: the border, then the plain fill one pixel in. Next comes the nine-patch from
// the margin, red at (3, 3) and (56, 26), white on its top edge and blue in its centre, with the
// fill again at (58, 28). Text ink is what differs from the blue centre in the middle area.
TEST_F(PanelDrawerTest, APanelWithBorderNinePatchAndText)
{
    style->add(*root, "background-color", kPlain);
    style->add(*root, "background-border-color", kBorder);
    style->add(*root, "picture", LazyPicture(ninePatch()));
    style->add(*root, "foreground-color", kWhite);
    style->add(*root, "horizontal-alignment", std::string("center"));
    restyle();
    for (float scale : {1.0f, 1.5f}) {
        SCOPED_TRACE(scale);
        const auto canvas = paint(scale, GP::Region(GP::Rect{0, 0, 60, 30}), [&](PaintContext& c) {
            drawer.drawPanelItem(*root, c);
            drawer.drawTextItem(*root, "Panel", c, eTextHorizontal);
        });
        const UIA::Picture& p = canvas->getPicture();
        const auto at = [&](int x, int y) {
            const GP::Rect r = canvas->scaled(GP::Rect{x, y, x + 1, y + 1});
            return pixelAt(p, r.left, r.top);
        };
        EXPECT_EQ(at(0, 0), kBorder);
        EXPECT_EQ(pixelAt(p, p.getWidth() - 1, p.getHeight() - 1), kBorder);
        EXPECT_EQ(at(1, 1), kPlain);
        EXPECT_EQ(at(3, 3), kRed) << "the nine-patch starts inside the margins";
        EXPECT_EQ(at(56, 26), kRed);
        EXPECT_EQ(at(20, 4), kWhite) << "top edge";
        EXPECT_EQ(at(8, 15), kBlue) << "centre";
        EXPECT_EQ(at(58, 28), kPlain);
        const GP::Rect ink = inkBounds(p, kBlue, canvas->scaled(GP::Rect{10, 8, 50, 22}));
        EXPECT_FALSE(ink.isEmpty()) << "the text";
        EXPECT_TRUE(writePng(p, "panel-" + std::to_string(int(scale * 10)) + ".png"));
    }
}

} // namespace
} // namespace Qor::PXL
