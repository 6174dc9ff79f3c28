#include "uia/resources/Picture.h"
#include "uia/resources/PictureDetail.h"
#include "uia/resources/PictureSCALAR.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <random>
#include <string>
#include <vector>

namespace {

using Qor::GP::Point;
using Qor::GP::Rect;
using Qor::UIA::Picture;
using Qor::UIA::PictureSCALAR;

constexpr int s_w = 20;
constexpr int s_h = 14;

/// A plain per-pixel model of a picture: every operation is a set of pixels, each changed only
/// inside the bounds that apply to it.
struct Model {
    std::vector<std::uint32_t> px;
    Point origin;
    Rect bounds;     // clip, or the picture area when the clip is off
    Rect area;       // the picture area
    bool legacy = false;

    void apply(int x, int y, const Rect& within, const std::function<std::uint32_t(std::uint32_t)>& f)
    {
        if (!within.contains(Point{x, y}))
            return;
        std::uint32_t& p = px[std::size_t(y + origin.y) * s_w + std::size_t(x + origin.x)];
        p = f(p);
    }
    std::uint32_t pixelRule(std::uint32_t c, std::uint32_t d) const
    {
        if ((c >> 24) == 255)
            return c;
        return legacy ? PictureSCALAR::blendLegacyPixel(c, d) : PictureSCALAR::blendNormal(c, d);
    }
    std::uint32_t runRule(std::uint32_t c, std::uint32_t d) const { return (c >> 24) == 0 ? d : pixelRule(c, d); }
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

const std::uint32_t s_colours[] = {0xFF204060, 0x80C02040, 0x00FFFFFF, 0x10FF00FF};

class PictureClip : public ::testing::Test {
protected:
    void setUpScene(const Scene& s)
    {
        ASSERT_TRUE(m_pic.setSize(s_w, s_h));
        std::mt19937 rng(3);
        m_model.px.assign(std::size_t(s_w * s_h), 0);
        for (int y = 0; y < s_h; ++y)
            for (int x = 0; x < s_w; ++x) {
                const std::uint32_t v = std::uint32_t(rng());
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
                         m.run({r.left, r.top, r.right, r.top + 1}, m.bounds, colour);
                         if (h >= 2)
                             m.run({r.left, r.bottom - 1, r.right, r.bottom}, m.bounds, colour);
                         if (h > 2) {
                             m.run({r.left, r.top + 1, r.left + 1, r.bottom - 1}, m.bounds, colour);
                             m.run({r.right - 1, r.top + 1, r.right, r.bottom - 1}, m.bounds, colour);
                         }
                     }},
                    {"drawLine", [&](Picture& p) { p.drawLine(r.left, r.top, r.right, r.bottom, colour); },
                     [&](Model& m) {
                         Qor::UIA::PICTURE_DETAIL::stepBresenham(r.left, r.top, r.right, r.bottom, [&](int x, int y) {
                             m.apply(x, y, m.bounds, [&](std::uint32_t d) { return m.pixelRule(colour, d); });
                             return true;
                         });
                     }},
                    {"drawLine reversed", [&](Picture& p) { p.drawLine(r.right, r.top, r.left, r.bottom, colour); },
                     [&](Model& m) {
                         Qor::UIA::PICTURE_DETAIL::stepBresenham(r.right, r.top, r.left, r.bottom, [&](int x, int y) {
                             m.apply(x, y, m.bounds, [&](std::uint32_t d) { return m.pixelRule(colour, d); });
                             return true;
                         });
                     }},
                };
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

TEST_F(PictureClip, AntiAliasedLinesStayInBounds)
{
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
    p.drawLineAA(1.f, 2.f, 10.f, 2.f, 0xFFFFFFFF);
    for (int x = 2; x < 10; ++x) {
        EXPECT_EQ(p.getPixelUC(x, 2), 0xFFFFFFFFu) << x;
        EXPECT_EQ(p.getPixelUC(x, 1), 0xFF000000u) << x;
        EXPECT_EQ(p.getPixelUC(x, 3), 0xFF000000u) << x;
    }
}

} // namespace
