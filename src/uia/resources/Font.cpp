/*
 * Measures and draws UTF-8 text through the FTRenderCache of the current backing scale. A
 * constructor or create has the engine make the first cache from the font bytes;
 * setBackingScaleFactor switches the scale and makes that scale's cache on first use. Every other
 * call goes through getRenderCache: with no cache, widths are 0 and nothing is drawn. Measuring
 * walks a line with measureLine, which reads advances only, while drawing walks it with walkLine,
 * which fetches rendered glyphs and blends their coverage into the Picture's 32-bit pixels. A line
 * feed ends each line, and invalid UTF-8 has no glyph and no width.
 */
#include "uia/resources/Font.h"

#include "gp/utf_to_utf.h"
#include "uia/resources/ClipScope.h"
#include "uia/resources/FontEngine.h"
#include "uia/resources/Picture.h"
#include "uia/resources/ResourceFacade.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

namespace Qor::UIA {

namespace {

using DETAIL::FTCharBitmap;

// Lies above every Unicode code point, so it never clashes with a decoded character.
constexpr char32_t kInvalid = 0xFFFFFFFFu;

/// A decoded character and where the next one starts.
struct Decoded {
    char32_t c;
    const char* next;
};

/// A sequence of more than one byte at p. It takes p by value, so the callers' walks keep
/// their position in a register whether or not this is inlined.
Decoded decodeMultiByte(const char* p, const char* end)
{
    const boost::locale::utf::code_point c = GP::decodeSkippingInvalid(p, end);
    return {c == boost::locale::utf::illegal ? kInvalid : static_cast<char32_t>(c), p};
}

/// The code point at p, advancing p. An invalid or cut sequence gives kInvalid and is passed
/// over whole, as the text filter passes over it, so bad text measures and draws what is valid
/// in it.
inline char32_t nextCodePoint(const char*& p, const char* end)
{
    const auto first = static_cast<unsigned char>(*p);
    if (first < 0x80) {
        ++p;
        return first;
    }
    const Decoded d = decodeMultiByte(p, end);
    p = d.next;
    return d.c;
}

/// Where a text of at most len bytes (-1: no limit) ends at its NUL.
const char* textEnd(const char* text, int len)
{
    // strnlen stops at a NUL inside the limit: "ab\0cd" with len 5 ends after 2 bytes.
    return text + (len < 0 ? std::strlen(text) : strnlen(text, std::size_t(len)));
}

inline int pixels(std::int32_t advance)
{
    // Advances are in 1/64 pixel. rint rounds halves to even in the default mode, so 608 (9.5)
    // gives 10 and 544 (8.5) gives 8.
    return int(std::rint(advance / 64.0));
}

inline int advanceOf(const FTCharBitmap& glyph)
{
    return pixels(glyph.advance);
}

/// Calls f(glyph or null, start, next) for each character of [p, end) up to a line feed;
/// stops early when f returns false. Returns where the walk stopped.
template <class F>
const char* walkLine(DETAIL::FTRenderCache* cache, const char* p, const char* end, F&& f)
{
    while (p < end && *p != '\n') {
        const char* start = p;
        const char32_t c = nextCodePoint(p, end);
        // Without a cache every glyph is null, and invalid bytes never reach the cache.
        const FTCharBitmap* glyph = (c == kInvalid || !cache) ? nullptr : cache->getCharBitmap(c);
        // When f stops the walk, the rejected character's start is returned, so that character is
        // not counted as passed.
        if (!f(glyph, start, p))
            return start;
    }
    return p;
}

/// Calls f(advance in pixels, start, next) for each character of [p, end) up to a line feed, as
/// walkLine would with each glyph's advance (0 without one), but renders nothing.
template <class F>
const char* measureLine(DETAIL::FTRenderCache* cache, const char* p, const char* end, F&& f)
{
    while (p < end && *p != '\n') {
        const char* start = p;
        const char32_t c = nextCodePoint(p, end);
        // getCharAdvance already substitutes the advance of '?', which matches what walkLine
        // draws.
        const int advance = (c == kInvalid || !cache) ? 0 : pixels(cache->getCharAdvance(c));
        if (!f(advance, start, p))
            return start;
    }
    return p;
}

} // namespace

Font::Font(const CreateData& data)
    : m_resourceId(data.resourceId), m_name(data.name), m_size(data.size), m_underline(data.style & eUnderline),
      m_hinting(data.style & eHinting)
{
    // An id of 0 or a missing resource leaves the font with no render cache, so getRenderCache
    // returns null.
    if (data.resourceId == 0)
        return;
    const std::unique_ptr<GP::Stream> stream = ResourceFacade::getResource(data.resourceId, "TTFd", GP::Endian::eNative);
    if (stream)
        allocateFontFrom(*stream, data);
}

Font::Font(GP::Stream& stream, const CreateData& data)
    : m_resourceId(data.resourceId), m_name(data.name), m_size(data.size), m_underline(data.style & eUnderline),
      m_hinting(data.style & eHinting)
{
    allocateFontFrom(stream, data);
}

bool Font::create(const CreateData& data, const std::vector<std::uint8_t>& bytes)
{
    // Refuses once any cache exists, so a font that has been made is never replaced.
    if (!m_renderCaches.empty())
        return false;
    return allocateFont(data, GP::SharedBytes(bytes));
}

void Font::allocateFontFrom(GP::Stream& stream, const CreateData& data)
{
    // The engine keeps these very bytes for as long as it lives, so the font never depends on
    // the stream.
    if (auto bytes = GP::toSharedBytes(stream))
        allocateFont(data, std::move(*bytes));
}

bool Font::allocateFont(const CreateData& data, GP::SharedBytes bytes)
{
    // All fields are taken from data again, because create may pass data other than the
    // constructor's.
    m_engine = data.engine ? data.engine : getSystemFontEngine().handle();
    m_resourceId = data.resourceId;
    m_name = data.name;
    m_size = data.size;
    m_underline = data.style & eUnderline;
    m_hinting = data.style & eHinting;
    auto cache = m_engine->createRenderCache(key(), {m_size, m_hinting}, std::move(bytes));
    if (!cache)
        return false;
    // The first cache is stored under scale 1, whatever the current scale is.
    m_renderCaches[1.0f] = std::move(cache);
    return true;
}

DETAIL::FontKey Font::key() const
{
    // A nonzero resource id takes priority; the name identifies only fonts with id 0.
    return m_resourceId != 0 ? DETAIL::FontKey(m_resourceId) : DETAIL::FontKey(m_name);
}

void Font::setBackingScaleFactor(float scale) const
{
    if (scale == m_currentScale)
        return;
    // The scale switches even when no cache can be made, and getRenderCache then returns null.
    m_currentScale = scale;
    if (!m_engine || m_renderCaches.count(scale))
        return;
    // For example, size 12 at scale 1.5 gives 18 pixels.
    const int pixelSize = int(std::lroundf(float(m_size) * scale));
    // No bytes are passed, so the cache comes from the file the engine holds under key().
    if (auto cache = m_engine->createRenderCache(key(), {pixelSize, m_hinting}, {}))
        m_renderCaches[scale] = std::move(cache);
}

DETAIL::FTRenderCache* Font::getRenderCache() const
{
    const auto it = m_renderCaches.find(m_currentScale);
    return it == m_renderCaches.end() ? nullptr : it->second.get();
}

int Font::getStringWidth(const char* text, int len) const
{
    // An INT_MAX limit never stops the walk, so it runs to the first line feed or to the end.
    return (!text || len == 0) ? 0 : lineWidthUpTo(text, textEnd(text, len), INT_MAX);
}

int Font::getStringWidthMultiline(const std::string& text) const
{
    int widest = 0;
    std::size_t start = 0;
    while (true) {
        // getStringWidth stops at the first line feed, so each pass measures one line: "ab\ncde"
        // measures "ab" and then "cde".
        widest = std::max(widest, getStringWidth(text.c_str() + start, int(std::min<std::size_t>(text.size() - start, INT32_MAX))));
        const std::size_t lf = text.find('\n', start);
        if (lf == std::string::npos)
            return widest;
        start = lf + 1;
    }
}

int Font::getCharPos(const char* text, int x, eRounding rounding) const
{
    if (!text || x <= 0)
        return 0;
    int left = 0;
    int result = -1;
    const char* stop = measureLine(getRenderCache(), text, textEnd(text, -1),
                                   [&](int advance, const char* start, const char* next) {
                                    const int right = left + advance;
                                    if (right > x) {
                                        // With 10-pixel advances and x = 14, the second character
                                        // spans 10..20. Under eNearest, 6 < 4 fails, so its start
                                        // (offset 1) is chosen, while x = 16 gives offset 2. A tie
                                        // chooses the start, and eFloor always does.
                                        const bool after = rounding == eCeil || (rounding == eNearest && right - x < x - left);
                                        result = int((after ? next : start) - text);
                                        return false;
                                    }
                                    left = right;
                                    return true;
                                });
    return result >= 0 ? result : int(stop - text);
}

bool Font::hasGlyphs(const std::string& text) const
{
    DETAIL::FTRenderCache* cache = getRenderCache();
    if (!cache)
        return false;
    const char* p = text.data();
    const char* const end = p + text.size();
    // hasGlyph may search for a fallback face the first time each character is needed.
    while (p < end) {
        const char32_t c = nextCodePoint(p, end);
        // Bytes that are not UTF-8 and line feeds are never drawn: nothing to miss.
        if (c != kInvalid && c != '\n' && !cache->hasGlyph(c))
            return false;
    }
    return true;
}

int Font::getCharHeight() const
{
    const DETAIL::FTRenderCache* cache = getRenderCache();
    return cache ? cache->getLineHeight() : 10;
}

int Font::lineWidthUpTo(const char* line, const char* end, int limit) const
{
    int width = 0;
    measureLine(getRenderCache(), line, end, [&](int advance, const char*, const char*) {
        width += advance;
        // The walk stops once width reaches limit, so the total can exceed limit by the last
        // advance.
        return width < limit;
    });
    return width;
}

int Font::alignmentOffset(const char* line, const char* end, eAlignment alignment, int width) const
{
    const int lineWidth = lineWidthUpTo(line, end, width);
    // A line that fills or overflows the width starts at the left edge.
    if (lineWidth >= width)
        return 0;
    // eRight takes priority. Centring gives the odd pixel to the left gap: width 101 with a line
    // of 50 gives 26.
    return (alignment & eRight) ? width - lineWidth : (width - lineWidth + 1) / 2;
}

int Font::getHorizontalAlignmentOffset(const char* line, eAlignment alignment, int width) const
{
    // eLeft is tested first, so eLeft combined with eRight aligns left.
    if ((alignment & eLeft) || !line)
        return 0;
    return alignmentOffset(line, textEnd(line, -1), alignment, width);
}

void Font::renderChar(Picture& picture, int x, int y, const FTCharBitmap& glyph, std::uint32_t colour) const
{
    // The underline spans the glyph's advance. A negative underline position puts it below the
    // baseline: -2 draws at y + 2.
    if (m_underline)
        if (const DETAIL::FTRenderCache* cache = getRenderCache())
            picture.fillArea(x, y - cache->getUnderlinePosition(), advanceOf(glyph), cache->getUnderlineThickness(),
                             colour);

    const unsigned alpha = colour >> 24;
    // The clip when active, else the whole picture: never outside the buffer.
    const GP::Rect bounds = picture.getDrawBounds();
    const int x0 = x + glyph.left;
    const int y0 = y - glyph.top;
    // The loops are clipped to bounds: with bounds.left 0 and x0 = -3, drawing starts at column 3.
    const int firstColumn = std::max(0, bounds.left - x0);
    const int lastColumn = std::min(glyph.width, bounds.right - x0);
    const int firstRow = std::max(0, bounds.top - y0);
    const int lastRow = std::min(glyph.rows, bounds.bottom - y0);
    // Nothing is drawn for a transparent colour, for a glyph wholly outside bounds, or for a
    // picture without pixels.
    if (alpha == 0 || firstColumn >= lastColumn || firstRow >= lastRow || !picture.getData())
        return;

    const unsigned red = (colour >> 16) & 0xFF;
    const unsigned green = (colour >> 8) & 0xFF;
    const unsigned blue = colour & 0xFF;
    for (int r = firstRow; r < lastRow; ++r) {
        // getPixelsUC is given the bitmap's column 0 on this row, and the inner loop indexes from
        // it by i.
        std::uint32_t* row = picture.getPixelsUC(x0, y0 + r);
        const std::uint8_t* coverage = glyph.coverage.data() + std::size_t(r) * std::size_t(glyph.pitch);
        for (int i = firstColumn; i < lastColumn; ++i) {
            unsigned t = coverage[i] * alpha;
            // Products up to 254 would divide to 0, so those pixels are skipped.
            if (t <= 254)
                continue;
            // t now runs 0..255: coverage 128 at alpha 255 gives 128.
            t /= 255;
            const std::uint32_t d = row[i];
            // Destination alpha grows by t and saturates at 255.
            const unsigned a = std::min(255u, (d >> 24) + t);
            // Blends in 1/256 steps: a destination channel of 0 moving toward 255 with t = 128
            // gives 127.
            const auto mix = [t](unsigned dc, unsigned c) { return (dc * (256 - t) + c * t) >> 8; };
            row[i] = a << 24 | mix((d >> 16) & 0xFF, red) << 16 | mix((d >> 8) & 0xFF, green) << 8 | mix(d & 0xFF, blue);
        }
    }
}

void Font::renderTextMultiline(Picture& picture, const GP::Rect& r, const GP::CharSequence<char>& text,
                               std::uint32_t colour, eAlignment alignment, int lineSpacing) const
{
    DETAIL::FTRenderCache* cache = getRenderCache();
    // Nothing is drawn without a cache, for empty text, or for an empty rectangle.
    if (!cache || !text.data() || text.empty() || text.data()[0] == '\0' || r.isEmpty())
        return;
    // Clips drawing to r, within any active clip, until the function returns.
    ClipScope scope(picture, r);

    const char* const begin = text.data();
    const char* const end = begin + strnlen(begin, text.length());
    // There is one more line than there are line feeds: "a\nb" has 2 lines.
    const int lines = int(std::count(begin, end, '\n')) + 1;
    const int lineHeight = cache->getLineHeight();
    // For example, 2 lines of 19 pixels with spacing 3 make a 41-pixel block.
    const int blockHeight = lines * lineHeight + (lines - 1) * lineSpacing;
    // eBottom wins over eTop; otherwise the block is centred. The ascent moves from the block's
    // top to the first baseline: top 0, height 100 and block 41 give 29 + 15 = 44.
    int baseline = cache->getAscent() + ((alignment & eBottom) ? r.bottom - blockHeight
                                         : (alignment & eTop)  ? r.top
                                                               : r.top + (r.height() - blockHeight) / 2);

    const char* p = begin;
    while (baseline <= r.bottom) {
        const char* lineEnd = std::find(p, end, '\n');
        // Lines above r are not drawn but still advance p and the baseline.
        if (baseline + lineHeight >= r.top) {
            int x = r.left;
            if (!(alignment & eLeft))
                x += alignmentOffset(p, lineEnd, alignment, r.width());
            walkLine(cache, p, lineEnd, [&](const FTCharBitmap* glyph, const char*, const char*) {
                // The rest of a line past r's right edge is not walked. A null glyph draws nothing
                // and leaves the pen where it is.
                if (x >= r.right)
                    return false;
                if (glyph) {
                    renderChar(picture, x, baseline, *glyph, colour);
                    x += advanceOf(*glyph);
                }
                return true;
            });
        }
        if (lineEnd == end)
            break;
        p = lineEnd + 1;
        baseline += lineHeight + lineSpacing;
    }
}

} // namespace Qor::UIA
