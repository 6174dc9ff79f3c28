/*
 * Checks that Picture's drawing calls change exactly the pixels a plain per-pixel Model predicts,
 * across several origins, clip rectangles and alpha rules. Each check sizes the picture and fills
 * it with seeded random pixels that are mirrored into the model. It then draws with one call and
 * repeats the effect on the model, using the same bounds (the clip or the picture area) and the
 * same blend rule, before comparing every pixel. Lines are also checked against a textbook
 * Bresenham walk, against far and non-finite end points, and against fixed anti-aliased weights at
 * several slopes.
 */
#include "uia/resources/Picture.h"
#include "uia/resources/PictureDetail.h"
#include "uia/resources/PictureSCALAR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <sstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Qor::GP::Point;
using Qor::GP::Rect;
using Qor::UIA::Picture;
using Qor::UIA::PictureSCALAR;

// Every PictureClip scene uses a picture of this size, and the model's pixel vector is row-major
// with stride s_w.
constexpr int s_w = 20;
constexpr int s_h = 14;

/// A plain per-pixel model of a picture: every operation is a set of pixels, each changed only
/// inside the bounds that apply to it.
struct Model {
    // Pixels are stored row by row at index y * s_w + x in picture pixels; drawing coordinates are
    // shifted by origin before indexing.
    std::vector<std::uint32_t> px;
    Point origin;
    Rect bounds;     // clip, or the picture area when the clip is off
    Rect area;       // the picture area
    // Makes pixelRule use blendLegacyPixel instead of blendNormal, mirroring the scene's legacy
    // alpha setting.
    bool legacy = false;

    // Changes one pixel given in drawing coordinates, but only when within contains it. within is
    // tested before the origin shift, so bounds and area must be in the same drawing coordinates.
    // For origin {3,2}, point (0,0) lands on index 2 * 20 + 3 = 43.
    void apply(int x, int y, const Rect& within, const std::function<std::uint32_t(std::uint32_t)>& f)
    {
        if (!within.contains(Point{x, y}))
            return;
        std::uint32_t& p = px[std::size_t(y + origin.y) * s_w + std::size_t(x + origin.x)];
        p = f(p);
    }
    // Single-pixel blend: a source with alpha 255 replaces the destination outright, and any other
    // alpha goes through the scene's blend function.
    std::uint32_t pixelRule(std::uint32_t c, std::uint32_t d) const
    {
        if ((c >> 24) == 255)
            return c;
        return legacy ? PictureSCALAR::blendLegacyPixel(c, d) : PictureSCALAR::blendNormal(c, d);
    }
    // Runs add one more case: a source with alpha 0 leaves the destination as it is, so 0x00FFFFFF
    // changes nothing in any run-based operation of the model.
    std::uint32_t runRule(std::uint32_t c, std::uint32_t d) const { return (c >> 24) == 0 ? d : pixelRule(c, d); }
    // Applies runRule to each pixel of r, cut to within. An empty rectangle such as {7,7,7,12}
    // draws nothing because the column loop never starts.
    void run(const Rect& r, const Rect& within, std::uint32_t c)
    {
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                apply(x, y, within, [&](std::uint32_t d) { return runRule(c, d); });
    }
};

struct Scene {
    const char* what;
    Point origin;
    bool clip;
    Rect clipRect;
    bool legacy;
};

// Covers no clip, a moved origin with and without a clip (the clipped one also switches to legacy
// blending), and a clip wholly outside the picture, where the draw bounds read back from the
// picture decide what may change.
const Scene s_scenes[] = {
    {"no clip", {0, 0}, false, {}, false},
    {"no clip, origin moved", {3, 2}, false, {}, false},
    {"inner clip", {0, 0}, true, {4, 3, 15, 10}, false},
    {"inner clip, origin moved", {-2, 1}, true, {1, 0, 9, 8}, true},
    {"clip outside the picture", {0, 0}, true, {40, 40, 50, 50}, false},
};

// Rectangles at and across each edge of the picture and of the inner clip.
const Rect s_rects[] = {
    {-3, 2, 5, 6},  {16, 2, 25, 6},  {4, -4, 9, 3},   {4, 12, 9, 20},   {-5, -5, 30, 30}, {0, 0, 20, 14},
    {3, 2, 16, 11}, {-10, 0, -1, 5}, {20, 0, 22, 14}, {5, 5, 6, 6},     {2, 9, 18, 10},   {14, 1, 15, 13},
    {0, 13, 20, 14}, {19, 0, 20, 14}, {7, 7, 7, 12},
};

// Opaque, half, fully transparent and faint colours, so each op meets the replace branch, the
// blend branch and the alpha-0 branch of runRule.
const std::uint32_t s_colours[] = {0xFF204060, 0x80C02040, 0x00FFFFFF, 0x10FF00FF};

class PictureClip : public ::testing::Test {
protected:
    // Rebuilds picture and model from scratch for one scene. The fixed seed makes every call yield
    // the same pixels, and bounds and area are read back only after origin and clip are set, so
    // they reflect them.
    void setUpScene(const Scene& s)
    {
        ASSERT_TRUE(m_pic.setSize(s_w, s_h));
        std::mt19937 rng(3);
        m_model.px.assign(std::size_t(s_w * s_h), 0);
        for (int y = 0; y < s_h; ++y)
            for (int x = 0; x < s_w; ++x) {
                const std::uint32_t v = std::uint32_t(rng());
                // Each pixel is written with a 1×1 setAreaColor, which the model treats as storing
                // the value unblended, so the random alpha bytes land as they are.
                m_pic.setAreaColor({x, y, x + 1, y + 1}, v);
                m_model.px[std::size_t(y * s_w + x)] = v;
            }
        m_pic.setUseLegacyAlphaCompositing(s.legacy);
        m_pic.setOrigin(s.origin);
        if (s.clip)
            m_pic.setClipRect(s.clipRect);
        m_model.origin = s.origin;
        m_model.legacy = s.legacy;
        m_model.area = m_pic.getPictureArea();
        m_model.bounds = m_pic.getDrawBounds();
    }
    // Compares the whole buffer with the model and reports only the first differing pixel, with
    // column and row taken from its index, so one mistake does not produce hundreds of messages.
    void expectSame(const std::string& what)
    {
        const std::uint32_t* data = m_pic.getData();
        for (std::size_t i = 0; i < m_model.px.size(); ++i)
            if (data[i] != m_model.px[i]) {
                ADD_FAILURE() << what << ": pixel " << i % s_w << "," << i / s_w << " is " << std::hex << data[i]
                              << ", expected " << m_model.px[i];
                return;
            }
    }

    Picture m_pic;
    Model m_model;
};

TEST_F(PictureClip, AreasAndRunsMatchTheModel)
{
    for (const Scene& scene : s_scenes) {
        for (const Rect& r : s_rects) {
            for (const std::uint32_t colour : s_colours) {
                const int w = r.width(), h = r.height();
                struct Op {
                    const char* name;
                    std::function<void(Picture&)> draw;
                    std::function<void(Model&)> model;
                };
                // Each op pairs a Picture call with the model's version of it. The UC forms and
                // setAreaColor are cut only to the picture area, which ignores the clip, and all
                // other ops to the draw bounds.
                const Op ops[] = {
                    {"fillArea", [&](Picture& p) { p.fillArea(r.left, r.top, w, h, colour); },
                     [&](Model& m) { m.run(r, m.bounds, colour); }},
                    {"fillAreaUC", [&](Picture& p) { p.fillAreaUC(r.left, r.top, w, h, colour); },
                     [&](Model& m) { m.run(r, m.area, colour); }},
                    {"drawLineH", [&](Picture& p) { p.drawLineH(r.left, r.top, w, colour); },
                     [&](Model& m) { m.run({r.left, r.top, r.right, r.top + 1}, m.bounds, colour); }},
                    {"drawLineV", [&](Picture& p) { p.drawLineV(r.left, r.top, h, colour); },
                     [&](Model& m) { m.run({r.left, r.top, r.left + 1, r.bottom}, m.bounds, colour); }},
                    {"drawLineHUC", [&](Picture& p) { p.drawLineHUC(r.left, r.top, w, colour); },
                     [&](Model& m) { m.run({r.left, r.top, r.right, r.top + 1}, m.area, colour); }},
                    {"drawLineVUC", [&](Picture& p) { p.drawLineVUC(r.left, r.top, h, colour); },
                     [&](Model& m) { m.run({r.left, r.top, r.left + 1, r.bottom}, m.area, colour); }},
                    {"invertArea", [&](Picture& p) { p.invertArea(r.left, r.top, w, h); },
                     [&](Model& m) {
                         // Inversion flips the colour bits and keeps alpha: 0x80C02040 becomes
                         // 0x803FDFBF.
                         for (int y = r.top; y < r.bottom; ++y)
                             for (int x = r.left; x < r.right; ++x)
                                 m.apply(x, y, m.bounds, [](std::uint32_t d) { return d ^ 0x00FFFFFFu; });
                     }},
                    {"setAreaColor", [&](Picture& p) { p.setAreaColor(r, colour); },
                     [&](Model& m) {
                         for (int y = r.top; y < r.bottom; ++y)
                             for (int x = r.left; x < r.right; ++x)
                                 m.apply(x, y, m.area, [&](std::uint32_t) { return colour; });
                     }},
                    {"drawRectangle", [&](Picture& p) { p.drawRectangle(r.left, r.top, w, h, colour); },
                     [&](Model& m) {
                         // The outline as the unclipped form draws it, cut to the bounds.
                         if (w <= 0 || h <= 0)
                             return;
                         // The top row comes first; with h of 1 it is the whole outline.
                         m.run({r.left, r.top, r.right, r.top + 1}, m.bounds, colour);
                         // The bottom row is a separate run only from h = 2 up.
                         if (h >= 2)
                             m.run({r.left, r.bottom - 1, r.right, r.bottom}, m.bounds, colour);
                         // Sides cover the rows between top and bottom, and both are run even when
                         // w is 1. For {14,1,15,13}, column 14 therefore gets the colour twice,
                         // and a translucent colour is blended twice there.
                         if (h > 2) {
                             m.run({r.left, r.top + 1, r.left + 1, r.bottom - 1}, m.bounds, colour);
                             m.run({r.right - 1, r.top + 1, r.right, r.bottom - 1}, m.bounds, colour);
                         }
                     }},
                    {"drawLine", [&](Picture& p) { p.drawLine(r.left, r.top, r.right, r.bottom, colour); },
                     [&](Model& m) {
                         // Walks stepBresenham over the full line, and each pixel is cut to the
                         // bounds; returning true keeps the stepper going. pixelRule is used here,
                         // so unlike runs an alpha-0 colour is passed to the blend.
                         Qor::UIA::PICTURE_DETAIL::stepBresenham(r.left, r.top, r.right, r.bottom, [&](int x, int y) {
                             m.apply(x, y, m.bounds, [&](std::uint32_t d) { return m.pixelRule(colour, d); });
                             return true;
                         });
                     }},
                    {"drawLine reversed", [&](Picture& p) { p.drawLine(r.right, r.top, r.left, r.bottom, colour); },
                     [&](Model& m) {
                         // Same rectangle with the x ends swapped, so the other diagonal is drawn
                         // leftwards from r.right.
                         Qor::UIA::PICTURE_DETAIL::stepBresenham(r.right, r.top, r.left, r.bottom, [&](int x, int y) {
                             m.apply(x, y, m.bounds, [&](std::uint32_t d) { return m.pixelRule(colour, d); });
                             return true;
                         });
                     }},
                };
                // setUpScene runs before every op, since each draw changes the picture the next op
                // would start from.
                for (const Op& op : ops) {
                    setUpScene(scene);
                    op.draw(m_pic);
                    op.model(m_model);
                    std::ostringstream what;
                    what << scene.what << ", " << op.name << " " << r << std::hex << " colour " << colour;
                    expectSame(what.str());
                }
            }
        }
    }
}

// Copies from an 8×6 source with origin {1,1} into each scene, with and without alpha. The model
// takes a source pixel only where it lies in the source's picture area and writes it only inside
// the destination's picture area, not the clipped bounds.
TEST_F(PictureClip, AreaCopyKeepsInsideBothPictures)
{
    const Rect sources[] = {{0, 0, 6, 5}, {-3, -2, 4, 4}, {5, 3, 12, 9}, {-20, 0, -10, 4}};
    for (const Scene& scene : s_scenes) {
        for (const bool alpha : {false, true}) {
            Picture src;
            ASSERT_TRUE(src.setSize(8, 6));
            std::mt19937 rng(9);
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 8; ++x)
                    src.setAreaColor({x, y, x + 1, y + 1}, std::uint32_t(rng()));
            // The alpha flag is set after the fill, so only the copy decides whether the random
            // alpha bytes blend.
            src.setAlphaChannel(alpha);
            src.setOrigin({1, 1});
            for (const Rect& s : sources) {
                for (const Rect& d : s_rects) {
                    setUpScene(scene);
                    const int w = s.width(), h = s.height();
                    m_pic.copyAreaUC(d.left, d.top, w, h, src, s.left, s.top);
                    const Rect srcArea = src.getPictureArea();
                    for (int j = 0; j < h; ++j)
                        for (int i = 0; i < w; ++i) {
                            if (!srcArea.contains(Point{s.left + i, s.top + j}))
                                continue;
                            const std::uint32_t sp = src.getPixelUC(s.left + i, s.top + j);
                            m_model.apply(d.left + i, d.top + j, m_model.area, [&](std::uint32_t dp) {
                                if (!alpha)
                                    return sp;
                                // Alpha copies use blendLegacyArea in legacy scenes rather than
                                // the blendLegacyPixel of pixelRule, and have no opaque shortcut.
                                return scene.legacy ? PictureSCALAR::blendLegacyArea(sp, dp)
                                                    : PictureSCALAR::blendNormal(sp, dp);
                            });
                        }
                    std::ostringstream what;
                    what << scene.what << ", copy " << s << " to " << d.left << "," << d.top << " alpha " << alpha;
                    expectSame(what.str());
                }
            }
        }
    }
}

// Only pixels outside the draw bounds are checked, after turning each buffer position back into
// drawing coordinates by subtracting the origin. What the line does inside the bounds is not
// tested here.
TEST_F(PictureClip, AntiAliasedLinesStayInBounds)
{
    // Lines run in from beyond the edges in several directions, plus a zero-length line at (4,5).
    const float lines[][4] = {{-5.f, 3.3f, 30.f, 9.7f}, {2.5f, -6.f, 11.2f, 25.f}, {18.9f, 0.f, 0.f, 13.9f},
                              {-1.f, -1.f, 21.f, 15.f}, {4.f, 5.f, 4.f, 5.f}};
    for (const Scene& scene : s_scenes) {
        for (const auto& l : lines) {
            setUpScene(scene);
            m_pic.drawLineAA(l[0], l[1], l[2], l[3], 0xC0FF8000);
            const std::uint32_t* data = m_pic.getData();
            for (int y = 0; y < s_h; ++y)
                for (int x = 0; x < s_w; ++x) {
                    const std::size_t i = std::size_t(y * s_w + x);
                    if (!m_model.bounds.contains(Point{x - scene.origin.x, y - scene.origin.y})) {
                        ASSERT_EQ(data[i], m_model.px[i]) << scene.what << ": pixel " << x << "," << y;
                    }
                }
        }
    }
}

// drawLine leaves out the end point, so 0,0 to 3,0 sets three pixels and a zero-length line sets
// none. For 0,0 to 4,2 the error starts at 2·2 − 4 = 0, which already counts as a step.
TEST(PictureLines, PixelsOfShortLines)
{
    struct Case {
        int x0, y0, x1, y1;
        std::vector<Point> pixels;
    };
    const Case cases[] = {
        {0, 0, 3, 0, {{0, 0}, {1, 0}, {2, 0}}},
        {2, 2, 2, 2, {}},
        {0, 0, 0, 3, {{0, 0}, {0, 1}, {0, 2}}},
        {0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}}}, // the error term steps on its first test
        {3, 3, 0, 0, {{3, 3}, {2, 2}, {1, 1}}},
    };
    for (const Case& c : cases) {
        Picture p;
        ASSERT_TRUE(p.setSize(6, 6));
        p.clear(0);
        p.drawLine(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFF);
        std::vector<Point> drawn;
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 6; ++x)
                if (p.getPixelUC(x, y) != 0)
                    drawn.push_back({x, y});
        // Drawn pixels are anything non-zero on the cleared picture. Both lists are sorted by row,
        // then column, so drawing order does not matter.
        std::sort(drawn.begin(), drawn.end(), [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        std::vector<Point> expected = c.pixels;
        std::sort(expected.begin(), expected.end(),
                  [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
        EXPECT_EQ(drawn, expected) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
    }
}

TEST(PictureLines, AntiAliasedHorizontalLineCoversItsRow)
{
    Picture p;
    ASSERT_TRUE(p.setSize(12, 5));
    p.clear(0xFF000000);
    // The line lies exactly on row 2, so columns 2 to 9 get full weight and rows 1 and 3 none; the
    // end columns 1 and 10 are not checked.
    p.drawLineAA(1.f, 2.f, 10.f, 2.f, 0xFFFFFFFF);
    for (int x = 2; x < 10; ++x) {
        EXPECT_EQ(p.getPixelUC(x, 2), 0xFFFFFFFFu) << x;
        EXPECT_EQ(p.getPixelUC(x, 1), 0xFF000000u) << x;
        EXPECT_EQ(p.getPixelUC(x, 3), 0xFF000000u) << x;
    }
}

} // namespace

namespace {

/// The textbook Bresenham loop, pixel by pixel from the first end point; end point excluded.
std::vector<Point> textbookLine(int x0, int y0, int x1, int y1)
{
    std::vector<Point> pixels;
    const int dx = x1 - x0, dy = y1 - y0;
    const int sx = dx >= 0 ? 1 : -1, sy = dy >= 0 ? 1 : -1;
    const int ax = std::abs(dx), ay = std::abs(dy);
    // The x-major branch is taken when the line is wider than tall. Ties go to the y-major branch,
    // and a zero-length line (ax = ay = 0) falls through both branches and yields no pixels.
    if (2 * ax > 2 * ay) {
        pixels.push_back({x0, y0});
        // err starts at 2·ay − ax and a step is taken when it is 0 or more; then 2·ay is added
        // each column. For dx = 4, dy = 2, y changes at x = 1 and x = 3.
        int y = y0, err = 2 * ay - ax;
        // The loop stops before x1, so the end point is never added.
        for (int x = x0 + sx; x != x1; x += sx) {
            if (err >= 0) {
                y += sy;
                err -= 2 * ax;
            }
            err += 2 * ay;
            pixels.push_back({x, y});
        }
    } else if (dy != 0) {
        pixels.push_back({x0, y0});
        int x = x0, err = 2 * ax - ay;
        for (int y = y0 + sy; y != y1; y += sy) {
            if (err >= 0) {
                x += sx;
                err -= 2 * ay;
            }
            err += 2 * ax;
            pixels.push_back({x, y});
        }
    }
    return pixels;
}

} // namespace

// Long lines start stepping where they enter the bounds; the pixels must be those of the loop
// that walks the whole line.
TEST_F(PictureClip, LongLinesMatchTheTextbookLoop)
{
    // The fixed seed keeps the 150 lines per scene the same on every run.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> far(-3000, 3000);
    std::uniform_int_distribution<int> near(-4, 24);
    for (const Scene& scene : s_scenes) {
        for (int i = 0; i < 150; ++i) {
            // Far on both sides, far on one side, and crossing close to the picture's corners.
            int x0 = far(rng), y0 = far(rng), x1 = -x0 + near(rng), y1 = -y0 + near(rng);
            // When i % 3 == 1, the far end is replaced by one near the picture, so only the start
            // is far away. The other lines have x1 = −x0 + near, which puts their midpoint at near
            // / 2, between −2 and 12.
            if (i % 3 == 1) {
                x1 = near(rng);
                y1 = near(rng);
            }
            // Both forms draw in opaque green, so the model writes the colour outright: cut to the
            // draw bounds for drawLine and to the picture area for drawLineUC.
            for (const bool unclipped : {false, true}) {
                setUpScene(scene);
                if (unclipped)
                    m_pic.drawLineUC(x0, y0, x1, y1, 0xFF00FF00);
                else
                    m_pic.drawLine(x0, y0, x1, y1, 0xFF00FF00);
                // Reference pixels come from walking the whole line, several thousand steps for
                // far-apart ends, starting from x0, y0.
                for (const Point& p : textbookLine(x0, y0, x1, y1))
                    m_model.apply(p.x, p.y, unclipped ? m_model.area : m_model.bounds,
                                  [](std::uint32_t) { return 0xFF00FF00u; });
                std::ostringstream what;
                what << scene.what << (unclipped ? ", drawLineUC " : ", drawLine ") << x0 << "," << y0 << " to " << x1
                     << "," << y1;
                expectSame(what.str());
            }
        }
    }
}

// In "top to bottom" the vertical span, 4·10^9, does not fit in an int. In "passes by the corner"
// both ends satisfy x + y = 10 − 10^9, far from any picture pixel, whose x + y lies between 0 and
// 22.
TEST(PictureLines, FarEndPointsDrawOnlyTheVisiblePart)
{
    struct Case {
        const char* what;
        int x0, y0, x1, y1;
        std::function<bool(int, int)> drawn;
    };
    // The minor step of a line from -10^9 to 10^9 falls at x = 0.
    const Case cases[] = {
        {"left to right", -1000000000, 0, 1000000000, 1, [](int x, int y) { return y == 1 || (x < 0 && y == 0); }},
        {"right to left", 1000000000, 1, -1000000000, 0, [](int x, int y) { return x == 0 ? y == 0 : y == 1; }},
        {"top to bottom", 3, -2000000000, 4, 2000000000, [](int x, int) { return x == 4; }},
        {"passes by the corner", -1000000000, 10, 10, -1000000000, [](int, int) { return false; }},
    };
    for (const Case& c : cases) {
        Picture p;
        ASSERT_TRUE(p.setSize(16, 8));
        p.clear(0);
        p.drawLine(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFF);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(p.getPixelUC(x, y), c.drawn(x, y) ? 0xFFFFFFFFu : 0u) << c.what << " at " << x << "," << y;
    }
}

// Alpha values as the weights of the two pixels beside the exact line, the end points weighted by
// how much of their pixel the line covers; drawn onto transparent pixels, which then hold them.
TEST(PictureLines, AntiAliasedWeightsAtSeveralSlopes)
{
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        std::uint32_t colour;
        std::vector<std::pair<Point, unsigned>> alphas; // every other pixel stays 0
    };
    // Weights are out of 255. At y = 2.25, row 2 gets 0.75 · 255 = 191 and row 3 gets 63, with
    // half of each (95 and 31) at the end columns. With alpha 0x80 the half-way line gives 64 per
    // row and 32 at the ends; in the steep case the thirds come out as 170 and 85.
    const Case cases[] = {
        {"flat, a quarter below row 2", 1.f, 2.25f, 4.f, 2.25f, 0xFFFFFFFF,
         {{{1, 2}, 95}, {{1, 3}, 31}, {{2, 2}, 191}, {{2, 3}, 63}, {{3, 2}, 191}, {{3, 3}, 63}, {{4, 2}, 95},
          {{4, 3}, 31}}},
        {"flat, half alpha, between rows", 1.f, 2.5f, 3.f, 2.5f, 0x80FFFFFF,
         {{{1, 2}, 32}, {{1, 3}, 32}, {{2, 2}, 64}, {{2, 3}, 64}, {{3, 2}, 32}, {{3, 3}, 32}}},
        {"slope 1/4", 0.f, 0.f, 8.f, 2.f, 0xFFFFFFFF,
         {{{0, 0}, 127}, {{1, 0}, 191}, {{1, 1}, 63}, {{2, 0}, 127}, {{2, 1}, 127}, {{3, 0}, 63}, {{3, 1}, 191},
          {{4, 1}, 255}, {{5, 1}, 191}, {{5, 2}, 63}, {{6, 1}, 127}, {{6, 2}, 127}, {{7, 1}, 63}, {{7, 2}, 191},
          {{8, 2}, 127}}},
        {"slope -1/4, drawn backwards", 8.f, 0.f, 0.f, 2.f, 0xFFFFFFFF,
         {{{0, 2}, 127}, {{1, 1}, 63}, {{1, 2}, 191}, {{2, 1}, 127}, {{2, 2}, 127}, {{3, 1}, 191}, {{3, 2}, 63},
          {{4, 1}, 255}, {{5, 0}, 63}, {{5, 1}, 191}, {{6, 0}, 127}, {{6, 1}, 127}, {{7, 0}, 191}, {{7, 1}, 63},
          {{8, 0}, 127}}},
        {"steep, slope 3", 1.f, 0.f, 3.f, 6.f, 0xFFFFFFFF,
         {{{1, 0}, 127}, {{1, 1}, 170}, {{2, 1}, 85}, {{1, 2}, 85}, {{2, 2}, 170}, {{2, 3}, 255}, {{2, 4}, 170},
          {{3, 4}, 85}, {{2, 5}, 85}, {{3, 5}, 170}, {{3, 6}, 127}}},
    };
    for (const Case& c : cases) {
        Picture p;
        ASSERT_TRUE(p.setSize(10, 8));
        p.clear(0);
        p.drawLineAA(c.x0, c.y0, c.x1, c.y1, c.colour);
        // The whole 10×8 picture is compared, so any stray pixel fails.
        std::vector<std::uint32_t> expected(80, 0);
        for (const auto& [at, alpha] : c.alphas)
            expected[std::size_t(at.y * 10 + at.x)] = alpha << 24 | 0xFFFFFF;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 10; ++x)
                EXPECT_EQ(p.getPixelUC(x, y), expected[std::size_t(y * 10 + x)]) << c.what << " at " << x << "," << y;
    }
}

TEST(PictureLines, AntiAliasedFarAndInvalidLines)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        bool halfOnRows01; // else nothing drawn
    };
    // Up to s_maxLineCoordinate the line is drawn; at 10^30, infinity, or a NaN in either end
    // nothing is. A line on y = 0.5 shares its weight equally between rows 0 and 1, hence alpha
    // 0x7F on every pixel of both rows.
    const Case cases[] = {
        {"flat from -10^9 to 10^9", -1e9f, 0.5f, 1e9f, 0.5f, true},
        {"the same backwards", 1e9f, 0.5f, -1e9f, 0.5f, true},
        {"at the largest coordinate", -Picture::s_maxLineCoordinate, 0.5f, Picture::s_maxLineCoordinate, 0.5f, true},
        {"beyond it", -1e30f, 0.5f, 1e30f, 0.5f, false},
        {"infinite", -inf, 0.5f, inf, 0.5f, false},
        {"not a number", nan, 0.5f, 5.f, 0.5f, false},
        {"not a number at the end", 0.f, 0.5f, 5.f, nan, false},
    };
    // Each case runs without a clip and with a clip covering the whole picture, and both must give
    // the same pixels.
    for (const bool clip : {false, true})
        for (const Case& c : cases) {
            Picture p;
            ASSERT_TRUE(p.setSize(12, 4));
            p.clear(0);
            if (clip)
                p.setClipRect({0, 0, 12, 4});
            p.drawLineAA(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFF);
            for (int y = 0; y < 4; ++y)
                for (int x = 0; x < 12; ++x)
                    ASSERT_EQ(p.getPixelUC(x, y), c.halfOnRows01 && y < 2 ? 0x7FFFFFFFu : 0u)
                        << c.what << (clip ? ", clipped" : "") << " at " << x << "," << y;
        }
}
