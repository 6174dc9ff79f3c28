/*
 * Implements a software raster whose drawing calls take origin-relative coordinates, which index()
 * turns into buffer offsets. Clipping calls cut their shape to getDrawBounds, and UC calls cut it
 * to getPictureArea. Rectangles and straight runs then go to fillRect and blendRun as contiguous
 * runs, and single pixels go to storePixel; each chooses overwrite, legacy blending or normal
 * blending from the alpha and the legacy flag. The clip is held relative to the origin, so
 * setOrigin carries it along, and setSize resets both. Lines are stepped by a Bresenham helper or
 * by a fixed-point anti-aliased routine that skips the part outside the bounds.
 */
#include "uia/resources/Picture.h"

#include "uia/resources/PictureDetail.h"
#include "uia/resources/PictureSCALAR.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Qor::UIA {

using GP::Point;
using GP::Rect;
using PICTURE_DETAIL::rectOf;

namespace {

// Bytes given to a picture forced down to zero size, so a buffer still exists and later unforced
// calls for that size report success.
constexpr std::uint32_t s_minAllocation = 16;

} // namespace

Picture::~Picture() = default;

// On failure nothing changes; on success a clip set before resizing is dropped.
bool Picture::setSize(int w, int h, bool force)
{
    if (!reallocData(w, h, force))
        return false;
    m_width = w;
    m_height = h;
    m_origin = {};
    m_clipActive = false;
    m_clip = {0, 0, w, h};
    return true;
}

bool Picture::reallocData(int w, int h, bool force)
{
    // Capped: a size taken from a file header must not wrap into a small buffer.
    if (w < 0 || h < 0 || !fitsCaps(std::uint64_t(w), std::uint64_t(h)))
        return false;
    const std::uint64_t needed = std::uint64_t(w) * std::uint64_t(h) * 4;
    // The same size, or a smaller one without force, keeps the buffer and its pixels, which the
    // new width then reads as differently laid-out rows. A fresh picture asked for 0 x 0 has
    // needed == m_allocatedBytes == 0 and no buffer, so it gets false.
    if (needed == m_allocatedBytes || (needed < m_allocatedBytes && !force))
        return m_buffer != nullptr;
    // The narrowing is exact, as fitsCaps has held needed to s_maxBytes, far below 2^32.
    const auto bytes = needed == 0 ? s_minAllocation : std::uint32_t(needed);
    // The old buffer is freed on this assignment and the new words are left uninitialised; m_data
    // must follow at once.
    m_buffer = std::make_unique_for_overwrite<std::uint32_t[]>(bytes / 4);
    m_data = m_buffer.get();
    m_allocatedBytes = bytes;
    return true;
}

int Picture::getAnimationWidth() const noexcept
{
    // Frames split the strip evenly, rounding down: 100 columns in 3 frames give 33 each, leaving
    // the last column in no frame.
    const int n = getFrameCount();
    return isVerticalAnimation() ? m_width : m_width / n;
}

int Picture::getAnimationHeight() const noexcept
{
    const int n = getFrameCount();
    return isVerticalAnimation() ? m_height / n : m_height;
}

Rect Picture::getPictureArea() const noexcept
{
    // With origin (10, 5) on a 100 x 50 picture this is (-10, -5, 90, 45), exactly the coordinates
    // index() maps into the buffer.
    return {-m_origin.x, -m_origin.y, m_width - m_origin.x, m_height - m_origin.y};
}

Rect Picture::getDrawBounds() const noexcept
{
    return m_clipActive ? m_clip : getPictureArea();
}

// --- clip and origin ------------------------------------------------------------------------

void Picture::setClipRect(const Rect& r) noexcept
{
    // Left and top are raised to 0, so the clip never reaches pixels above or left of the origin.
    // An empty request, or an origin past the picture, leaves an empty clip that stays active, so
    // clipping calls draw nothing.
    Rect area = getPictureArea();
    area.left = std::max(area.left, 0);
    area.top = std::max(area.top, 0);
    m_clip = (r.isEmpty() || area.isEmpty()) ? Rect{} : area.intersected(r);
    m_clipActive = true;
}

void Picture::resetClipRect() noexcept
{
    m_clipActive = false;
    m_clip = {0, 0, m_width, m_height};
}

void Picture::setOrigin(const Point& origin) noexcept
{
    if (!m_clipActive) {
        m_origin = origin;
        return;
    }
    // The clip is shifted to cover the same pixels and cut again: clip (0, 0, 20, 20) with the
    // origin moving from (0, 0) to (5, 5) becomes (-5, -5, 15, 15), then (0, 0, 15, 15), dropping
    // the buffer pixels above and left of the new origin.
    const Rect clip = m_clip.movedBy(m_origin.x - origin.x, m_origin.y - origin.y);
    m_origin = origin;
    setClipRect(clip);
}

// --- pixels and runs ------------------------------------------------------------------------

void Picture::clear(std::uint32_t colour) noexcept
{
    // Every word of the buffer, regardless of origin and clip.
    if (m_data)
        PictureSCALAR::fillWords(m_data, std::size_t(m_width) * std::size_t(m_height), colour);
}

void Picture::storePixel(int x, int y, std::uint32_t colour) noexcept
{
    // The caller keeps (x, y) inside the picture; opaque colours replace the word, others blend
    // with it.
    std::uint32_t& p = *at(x, y);
    if (PictureSCALAR::alphaOf(colour) == 255)
        p = colour;
    else if (m_legacy)
        p = PictureSCALAR::blendLegacyPixel(colour, p);
    else
        p = PictureSCALAR::blendNormal(colour, p);
}

void Picture::setPixelUC(int x, int y, std::uint32_t colour) noexcept
{
    if (getPictureArea().contains(Point{x, y}))
        storePixel(x, y, colour);
}

// Alpha 0 never gets here: fillRect drops it.
void Picture::blendRun(std::uint32_t* p, std::size_t count, std::uint32_t colour) noexcept
{
    const std::uint32_t a = PictureSCALAR::alphaOf(colour);
    if (a == 255) {
        PictureSCALAR::fillWords(p, count, colour);
        return;
    }
    // The inverse weight and the alpha-weighted channels are computed once for the whole run:
    // 0x80FF0000 gives a = 128, inverse weight 128 and a red term of 255 * 128 = 32640.
    PictureSCALAR::fillLineTransparentImpl(p, count, 256 - a, ((colour >> 16) & 0xFF) * a,
                                           ((colour >> 8) & 0xFF) * a, (colour & 0xFF) * a, colour, m_legacy);
}

void Picture::drawLineHUC(int x, int y, int length, std::uint32_t colour) noexcept
{
    fillRect(rectOf(x, y, length, 1).intersected(getPictureArea()), colour);
}

void Picture::drawLineVUC(int x, int y, int length, std::uint32_t colour) noexcept
{
    fillRect(rectOf(x, y, 1, length).intersected(getPictureArea()), colour);
}

void Picture::drawLineH(int x, int y, int length, std::uint32_t colour) noexcept
{
    fillRect(rectOf(x, y, length, 1).intersected(getDrawBounds()), colour);
}

void Picture::drawLineV(int x, int y, int length, std::uint32_t colour) noexcept
{
    fillRect(rectOf(x, y, 1, length).intersected(getDrawBounds()), colour);
}

// Fills r, already inside the picture; rows that are whole picture rows, or a single row, are one run.
void Picture::fillRect(const Rect& r, std::uint32_t colour) noexcept
{
    // Rows have no gaps, so full-width rows are contiguous: on a 100-wide picture a full-width
    // rectangle of 3 rows is one run of 300 words.
    if (r.isEmpty() || PictureSCALAR::alphaOf(colour) == 0)
        return;
    const auto w = std::size_t(r.width());
    if (w == std::size_t(m_width) || r.height() == 1) {
        blendRun(at(r.left, r.top), w * std::size_t(r.height()), colour);
        return;
    }
    for (int y = r.top; y < r.bottom; ++y)
        blendRun(at(r.left, y), w, colour);
}

void Picture::fillArea(int x, int y, int w, int h, std::uint32_t colour) noexcept
{
    if (w <= 0 || h <= 0)
        return;
    fillRect(rectOf(x, y, w, h).intersected(getDrawBounds()), colour);
}

void Picture::fillAreaUC(int x, int y, int w, int h, std::uint32_t colour) noexcept
{
    if (w <= 0 || h <= 0)
        return;
    fillRect(rectOf(x, y, w, h).intersected(getPictureArea()), colour);
}

void Picture::invertArea(int x, int y, int w, int h) noexcept
{
    if (w <= 0 || h <= 0)
        return;
    // The XOR flips the three colour bytes and keeps alpha, so inverting the same area twice
    // restores it.
    const Rect r = rectOf(x, y, w, h).intersected(getDrawBounds());
    for (int row = r.top; row < r.bottom; ++row) {
        std::uint32_t* p = at(r.left, row);
        for (int i = 0; i < r.width(); ++i)
            p[i] ^= 0x00FFFFFFu;
    }
}

void Picture::setAreaColor(const Rect& r, std::uint32_t colour) noexcept
{
    // Words are written as given, without blending, and the clip is ignored.
    const Rect c = r.intersected(getPictureArea());
    for (int row = c.top; row < c.bottom; ++row)
        PictureSCALAR::fillWords(at(c.left, row), std::size_t(c.width()), colour);
}

void Picture::drawRectangle(int x, int y, int w, int h, std::uint32_t colour) noexcept
{
    if (w <= 0 || h <= 0)
        return;
    const Rect whole = rectOf(x, y, w, h);
    const Rect c = whole.intersected(getDrawBounds());
    if (c.isEmpty())
        return;
    // Only the edges the bounds did not cut away; the sides span the rows between them.
    const bool top = c.top == whole.top;
    // h >= 2 keeps a one-row rectangle from drawing its only row twice, which would blend a
    // translucent colour twice.
    const bool bottom = c.bottom == whole.bottom && h >= 2;
    if (top)
        drawLineHUC(c.left, c.top, c.width(), colour);
    if (bottom)
        drawLineHUC(c.left, c.bottom - 1, c.width(), colour);
    // Sides skip rows the edges drew: a 10 x 10 box at (0, 0) whose top three rows are cut off has
    // c = (0, 3, 10, 10), no top edge, a bottom edge on row 9 and sides on rows 3 to 8.
    const int sideTop = top ? c.top + 1 : c.top;
    const int sideBottom = bottom ? c.bottom - 1 : c.bottom;
    if (sideBottom <= sideTop)
        return;
    if (c.left == whole.left)
        drawLineVUC(c.left, sideTop, sideBottom - sideTop, colour);
    if (c.right == whole.right)
        drawLineVUC(c.right - 1, sideTop, sideBottom - sideTop, colour);
}

// offX and offY translate destination to source; the source rectangle is cut to the source picture
// and moved back, so one cut holds on both sides. dst (0, 0, 10, 10) with sx = -3, sy = 0 on large
// pictures becomes dst (3, 0, 10, 10) with sx = 0.
bool PICTURE_DETAIL::clipToPictures(const Picture& to, Rect& dst, const Picture& from, int& sx, int& sy) noexcept
{
    const int offX = sx - dst.left;
    const int offY = sy - dst.top;
    const Rect s = dst.movedBy(offX, offY).intersected(from.getPictureArea());
    dst = dst.intersected(to.getPictureArea()).intersected(s.movedBy(-offX, -offY));
    if (dst.isEmpty() || !to.getData() || !from.getData())
        return false;
    sx = dst.left + offX;
    sy = dst.top + offY;
    return true;
}

void Picture::copyAreaUC(int dx, int dy, int w, int h, const Picture& src, int sx, int sy) noexcept
{
    if (w <= 0 || h <= 0)
        return;
    // Kept inside both pictures, the same cut on both sides.
    Rect d = rectOf(dx, dy, w, h);
    if (!PICTURE_DETAIL::clipToPictures(*this, d, src, sx, sy))
        return;
    const auto n = std::size_t(d.width());
    // Legacy blending applies if either picture asks for it. A source without an alpha channel is
    // copied word for word; when the area spans full rows of two equally wide pictures, it moves
    // as one block.
    const bool raw = !src.hasAlphaChannel();
    const bool legacy = m_legacy || src.m_legacy;
    if (raw && d.width() == m_width && d.width() == src.m_width) {
        std::memmove(at(d.left, d.top), src.m_data + src.index(sx, sy), n * 4 * std::size_t(d.height()));
        return;
    }
    for (int row = 0; row < d.height(); ++row) {
        std::uint32_t* out = at(d.left, d.top + row);
        const std::uint32_t* in = src.m_data + src.index(sx, sy + row);
        if (raw)
            std::memmove(out, in, n * 4);
        else if (legacy)
            PictureSCALAR::blendLineLegacy(out, in, n);
        else
            PictureSCALAR::blendLineNormal(out, in, n);
    }
}

// --- lines ----------------------------------------------------------------------------------

void Picture::drawLineUC(int x0, int y0, int x1, int y1, std::uint32_t colour) noexcept
{
    PICTURE_DETAIL::drawLineBresenham(*this, x0, y0, x1, y1, colour, getPictureArea());
}

void Picture::drawLine(int x0, int y0, int x1, int y1, std::uint32_t colour) noexcept
{
    PICTURE_DETAIL::drawLineBresenham(*this, x0, y0, x1, y1, colour, getDrawBounds());
}

void PICTURE_DETAIL::drawLineBresenham(Picture& picture, int x0, int y0, int x1, int y1, std::uint32_t colour,
                                       const Rect& bounds) noexcept
{
    if (bounds.isEmpty())
        return;
    const BresenhamLine line(x0, y0, x1, y1);
    const bool x = line.xMajor;
    // Both coordinates move one way only, so the line is inside from the first pixel where both
    // have reached the bounds until one of them leaves.
    const std::int64_t majorLow = x ? bounds.left : bounds.top, majorHigh = x ? bounds.right : bounds.bottom;
    const std::int64_t minorLow = x ? bounds.top : bounds.left, minorHigh = x ? bounds.bottom : bounds.right;
    // Each count is the number of steps until that coordinate enters the bounds, negative when it
    // starts inside, and first is the later of the two. A horizontal line from x = -5 at y = 2
    // into bounds (0, 0, 10, 10) has majorToGo = 5 and starts at x = 0.
    const std::int64_t majorToGo = line.majorStep > 0 ? majorLow - line.major0 : line.major0 - (majorHigh - 1);
    const std::int64_t minorToGo = line.minorStep > 0 ? minorLow - line.minor0 : line.minor0 - (minorHigh - 1);
    std::int64_t first = std::max<std::int64_t>(majorToGo, 0);
    if (minorToGo > 0) {
        // A minor coordinate that starts outside and never moves never enters, so nothing is
        // drawn.
        if (line.minorLength == 0)
            return;
        first = std::max(first, line.firstReaching(minorToGo));
    }
    line.step(first, [&](int px, int py) {
        if (!bounds.contains(Point{px, py}))
            return false;
        picture.setPixelUC(px, py, colour);
        return true;
    });
}

void Picture::drawLineAA(float x0, float y0, float x1, float y1, std::uint32_t colour) noexcept
{
    // Refused before any conversion to an integer could overflow; NaN fails the test too.
    for (const float v : {x0, y0, x1, y1})
        if (!(std::fabs(v) <= s_maxLineCoordinate))
            return;
    const Rect bounds = getDrawBounds();
    if (bounds.isEmpty())
        return;
    // With a clip active, a line whose bounding box, widened by one pixel, misses the clip is
    // dropped before any stepping; otherwise plot tests each pixel.
    if (m_clipActive) {
        const double minX = std::min(x0, x1);
        const double minY = std::min(y0, y1);
        const auto left = std::int64_t(minX), top = std::int64_t(minY);
        const auto right = std::int64_t(minX + std::fabs(double(x1) - x0) + 1);
        const auto bottom = std::int64_t(minY + std::fabs(double(y1) - y0) + 1);
        if (left >= m_clip.right || m_clip.left >= right || top >= m_clip.bottom || m_clip.top >= bottom)
            return;
    }
    const std::uint32_t a = PictureSCALAR::alphaOf(colour);
    const std::uint32_t rgb = colour & 0x00FFFFFFu;
    // Deltas are scaled by alpha so t below carries coverage in alpha units; alpha 0 zeroes both
    // and ends at dm == 0. steep makes y the major axis when it moves further.
    const auto ddx = std::int64_t(std::trunc(double(a) * (double(x1) - x0)));
    const auto ddy = std::int64_t(std::trunc(double(a) * (double(y1) - y0)));
    const bool steep = std::llabs(ddx) < std::llabs(ddy);
    double m0 = steep ? y0 : x0, c0 = steep ? x0 : y0;
    double m1 = steep ? y1 : x1;
    std::int64_t dm = steep ? ddy : ddx, dc = steep ? ddx : ddy;
    // Ends are swapped so the major coordinate rises; c0 takes the other end's minor coordinate
    // and dc flips to match.
    if (dm < 0) {
        std::swap(m0, m1);
        c0 = steep ? x1 : y1;
        dm = -dm;
        dc = -dc;
    }
    if (dm == 0)
        return;
    // The minor coordinate scaled by t is w = p * t + f; held as p and f, as w itself may not fit
    // 64 bits far from the origin. |u| <= t, so one step moves p by at most one.
    const std::int64_t t = dm;
    const std::int64_t u = dc;
    using PICTURE_DETAIL::Int128;
    struct Minor {
        std::int64_t p, f;
    };
    // Floor division keeps f in [0, t): w = -7, t = 4 gives p = -1, f = -3 from C++ division,
    // corrected to p = -2, f = 1.
    const auto split = [t](Int128 w) {
        Int128 p = w / t;
        Int128 f = w % t;
        if (f < 0) {
            f += t;
            --p;
        }
        return Minor{std::int64_t(p), std::int64_t(f)};
    };

    const auto plot = [&](std::int64_t minor, std::int64_t major, std::int64_t alpha) {
        const std::int64_t px = steep ? minor : major;
        const std::int64_t py = steep ? major : minor;
        if (px < bounds.left || px >= bounds.right || py < bounds.top || py >= bounds.bottom)
            return;
        storePixel(int(px), int(py), (std::uint32_t(std::clamp<std::int64_t>(alpha, 0, 255)) << 24) | rgb);
    };
    // Coverage splits between minor positions p and p + 1 by f / t: a = 200, t = 400, f = 100 give
    // 150 and 50. End pixels scale both by the share of that pixel the line covers.
    const auto drawPair = [&](std::int64_t i, Minor m, double weight) {
        std::int64_t a1 = std::int64_t(a) * (t - m.f) / t;
        std::int64_t a2 = std::int64_t(a) * m.f / t;
        if (weight < 1.0) {
            a1 = std::int64_t(double(a1) * weight);
            a2 = std::int64_t(double(a2) * weight);
        }
        plot(m.p, i, a1);
        plot(m.p + 1, i, a2);
    };
    const auto frac = [](double v) { return v - std::floor(v); };

    // Ends round to the nearest major position; m0 = 2.3 gives i0 = 2 and a first weight of 1 -
    // frac(2.8) = 0.2.
    const auto i0 = std::int64_t(std::trunc(m0 + 0.5));
    const auto iEnd = std::int64_t(std::trunc(m1 + 0.5));
    const auto w0 = Int128(std::trunc((double(i0) - m0) * double(u) + c0 * double(t)));
    drawPair(i0, split(w0), 1.0 - frac(m0 + 0.5));
    // Only the positions between the end points that lie inside the bounds are stepped.
    const std::int64_t majorLow = steep ? bounds.top : bounds.left;
    const std::int64_t majorHigh = steep ? bounds.bottom : bounds.right;
    const std::int64_t from = std::max(i0 + 1, majorLow);
    const std::int64_t to = std::min(iEnd, majorHigh);
    if (from < to) {
        // The first stepped position comes straight from 128-bit arithmetic, so a long stretch
        // outside the bounds costs nothing; after it f moves by u each step and carries into p.
        Minor m = split(w0 + Int128(from - i0) * u);
        for (std::int64_t i = from; i < to; ++i) {
            drawPair(i, m, 1.0);
            m.f += u;
            if (m.f >= t) {
                m.f -= t;
                ++m.p;
            } else if (m.f < 0) {
                m.f += t;
                --m.p;
            }
        }
    }
    drawPair(iEnd, split(w0 + Int128(iEnd - i0) * u), frac(m1 + 0.5));
}

} // namespace Qor::UIA
