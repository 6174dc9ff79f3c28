/*
 * Rasterises into a BackingStore through a stack of graphics states. The transform and clip on top
 * map a user-space rectangle to device pixels, and coveredPixels picks the pixels whose centres it
 * holds. drawImage and fillRect write those pixels, placing device row y at stored row height - 1
 * - y. Per image alpha kind, drawImage chooses a vectorised opaque copy, a straight-alpha blend or
 * a premultiplied blend, and uses one block copy when image and store line up exactly. The free
 * functions wrap these for a context pointer and ignore a null one.
 */
#include "platform/coregraphics/Context.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace platform::cg {
namespace {

inline std::uint32_t opaque(std::uint32_t s)
{
    // Forces full alpha, so a skip-first pixel never leaves its alpha byte undefined in the store.
    return s | 0xFF000000u;
}

inline std::uint32_t channel(std::uint32_t word, int shift)
{
    return (word >> shift) & 0xFFu;
}

// Straight-alpha source over a straight-alpha destination.
inline std::uint32_t over(std::uint32_t s, std::uint32_t d)
{
    // Opaque and fully transparent sources skip the arithmetic. Otherwise everything is scaled by
    // 255 to stay in integers. With sa 128, da 255 and a white source over black: the alpha is 255
    // and each channel is 8355712 / 65025 = 128.
    const std::uint32_t sa = s >> 24;
    if (sa == 0xFF)
        return s;
    if (sa == 0)
        return d;
    const std::uint32_t da = d >> 24;
    const std::uint32_t dw = da * (255 - sa); // destination weight, scaled by 255
    const std::uint32_t oa255 = sa * 255 + dw; // out alpha, scaled by 255
    std::uint32_t out = ((oa255 + 127) / 255) << 24;
    for (int shift : {16, 8, 0}) {
        // The largest term is 255³, which fits easily in 32 bits; adding oa255 / 2 rounds to
        // nearest.
        const std::uint32_t c = (channel(s, shift) * sa * 255 + channel(d, shift) * dw + oa255 / 2) / oa255;
        out |= std::min<std::uint32_t>(c, 255) << shift;
    }
    return out;
}

// Premultiplied source over a straight-alpha destination.
inline std::uint32_t overPremultiplied(std::uint32_t s, std::uint32_t d)
{
    const std::uint32_t sa = s >> 24;
    if (sa == 0xFF)
        return s;
    const std::uint32_t da = d >> 24;
    const std::uint32_t dw = da * (255 - sa);  // scaled by 255
    const std::uint32_t oa255 = sa * 255 + dw; // scaled by 255
    // The source and destination are both fully transparent, so the result is transparent black
    // rather than a division by zero.
    if (oa255 == 0)
        return 0;
    std::uint32_t out = ((oa255 + 127) / 255) << 24;
    for (int shift : {16, 8, 0}) {
        // The premultiplied channel already carries its alpha, so it is weighted by 255 × 255
        // instead of sa × 255.
        const std::uint32_t c = (channel(s, shift) * 255 * 255 + channel(d, shift) * dw + oa255 / 2) / oa255;
        out |= std::min<std::uint32_t>(c, 255) << shift;
    }
    return out;
}

// The opaque copy is the paint of every frame: 32 pixels a step (plain loops with a tail are
// not vectorised at -O2), in the widest vector unit the processor has.
__attribute__((target_clones("avx512f", "avx2", "default"))) void opaqueRow(std::uint32_t* dst, const std::uint32_t* src,
                                                                  std::size_t n)
{
    using V = std::uint32_t __attribute__((vector_size(64)));
    // A 64-byte vector holds 16 words. memcpy loads and stores it without needing aligned
    // pointers, and target_clones picks the variant for the running processor.
    const V alpha = V{} | 0xFF000000u;
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        V a, b;
        std::memcpy(&a, src + i, sizeof a);
        std::memcpy(&b, src + i + 16, sizeof b);
        a |= alpha;
        b |= alpha;
        std::memcpy(dst + i, &a, sizeof a);
        std::memcpy(dst + i + 16, &b, sizeof b);
    }
    // The tail under 32 pixels runs one word at a time.
    for (; i < n; ++i)
        dst[i] = opaque(src[i]);
}

template <typename Op>
void spanRow(std::uint32_t* dst, const std::uint32_t* src, const std::vector<int>& columns, bool contiguous,
             std::size_t n, Op op)
{
    // In contiguous mode, columns holds only the first source column, and the source is read in
    // step with the destination.
    if (contiguous) {
        const std::uint32_t* s = src + columns.front();
        for (std::size_t i = 0; i < n; ++i)
            dst[i] = op(s[i], dst[i]);
    } else {
        for (std::size_t i = 0; i < n; ++i)
            dst[i] = op(src[columns[i]], dst[i]);
    }
}

} // namespace

// A scale that is zero, negative or NaN falls back to 1. The first state maps user space to device
// space by that scale, and clips to the whole store.
CGContext::CGContext(BackingStore& store, CGFloat backingScale) : m_store(store), m_scale(backingScale > 0 ? backingScale : 1)
{
    CGGState initial;
    initial.ctm = {m_scale, 0, 0, m_scale, 0, 0};
    initial.clip = {{0, 0}, {CGFloat(store.width()), CGFloat(store.height())}};
    m_states.push_back(initial);
}

void CGContext::saveGState()
{
    m_states.push_back(m_states.back());
}

void CGContext::restoreGState()
{
    // The bottom state is never popped, because state() reads back() and relies on the stack never
    // being empty.
    if (m_states.size() > 1)
        m_states.pop_back();
}

void CGContext::translateCTM(CGFloat tx, CGFloat ty)
{
    concatCTM({1, 0, 0, 1, tx, ty});
}

void CGContext::scaleCTM(CGFloat sx, CGFloat sy)
{
    concatCTM({sx, 0, 0, sy, 0, 0});
}

void CGContext::concatCTM(const CGAffineTransform& m)
{
    // The new map acts first, in user space. With a scale of 2 and then translateCTM(10, 0), a
    // user x of 0 lands on device x 20.
    state().ctm = CGAffineTransform::concat(m, state().ctm);
}

void CGContext::clipToRect(const CGRect& rect)
{
    // The clip is kept as the device bounding box of the transformed rectangle, and each
    // intersection can only shrink it.
    state().clip = intersection(state().clip, state().ctm.apply(standardized(rect)));
}

CGContext::tPixelSpan CGContext::coveredPixels(const CGRect& deviceRect) const
{
    // A pixel is covered when its centre lies inside both the rectangle and the clip.
    const CGRect r = intersection(intersection(deviceRect, state().clip),
                                  {{0, 0}, {CGFloat(m_store.width()), CGFloat(m_store.height())}});
    tPixelSpan span;
    if (isEmpty(r))
        return span;
    // Pixel px has its centre at px + 0.5, which lies in [x, maxX) exactly when ceil(x - 0.5) <=
    // px < ceil(maxX - 0.5). For x from 0.2 to 2.7, that gives pixels 0 to 2.
    span.x0 = int(std::ceil(r.origin.x - 0.5));
    span.x1 = int(std::ceil(maxX(r) - 0.5));
    span.y0 = int(std::ceil(r.origin.y - 0.5));
    span.y1 = int(std::ceil(maxY(r) - 0.5));
    return span;
}

void CGContext::drawImage(const CGRect& userRect, const CGImage& image)
{
    const CGAffineTransform& m = state().ctm;
    const CGRect rect = standardized(userRect);
    // A zero scale would divide by zero in column() and imageRowAt(). A negative scale is allowed:
    // the inverse mapping below mirrors the image.
    if (!m.isAxisAligned() || m.a == 0 || m.d == 0 || isEmpty(rect))
        return;
    const tPixelSpan span = coveredPixels(m.apply(rect));
    if (span.x1 <= span.x0 || span.y1 <= span.y0)
        return;

    const CGFloat w = CGFloat(image.width()), h = CGFloat(image.height());
    auto sample = [](CGFloat t, CGFloat size) {
        // Maps the fraction t in [0, 1) across the rectangle to an image index by floor. The clamp
        // keeps centre samples that round onto an edge inside the image.
        return std::clamp(int(std::floor(t * size)), 0, int(size) - 1);
    };
    auto column = [&](int px) {
        // This inverts the transform for the pixel centre. With scale 2, tx 0, rect origin 0,
        // width 100 and an image 200 wide, px 0 gives ux 0.25 and column 0.
        const CGFloat ux = (px + 0.5 - m.tx) / m.a;
        return sample((ux - rect.origin.x) / rect.size.width, w);
    };
    // One device pixel per image pixel, left to right: the columns follow each other and
    // need no table.
    const bool contiguous = m.a * rect.size.width == w;
    std::vector<int> columns;
    if (contiguous) {
        columns.assign(1, column(span.x0));
    } else {
        columns.resize(std::size_t(span.x1 - span.x0));
        for (int px = span.x0; px < span.x1; ++px)
            columns[std::size_t(px - span.x0)] = column(px);
    }
    const std::size_t count = std::size_t(span.x1 - span.x0);

    const std::uint32_t alpha = image.alphaInfo();
    const int storeHeight = m_store.height();
    // The image's first row sits at the rectangle's maximum-y edge.
    auto imageRowAt = [&](int py) {
        const CGFloat uy = (py + 0.5 - m.ty) / m.d;
        return sample((maxY(rect) - uy) / rect.size.height, h);
    };
    // An opaque image drawn one to one, upright, over whole stored rows: its rows and the
    // store's follow each other in memory, one copy covers them all.
    const int rows = span.y1 - span.y0;
    const int topRow = imageRowAt(span.y1 - 1);
    // The block copy needs: opaque pixels; one-to-one columns from column 0 across the whole store
    // width; one image row per device row, descending; and image rows with no padding. Under those
    // conditions the source and destination are each one run of memory.
    if (alpha == kCGImageAlphaNoneSkipFirst && contiguous && std::fabs(m.d) * rect.size.height == h &&
        imageRowAt(span.y0) - topRow == rows - 1 && columns.front() == 0 && span.x0 == 0 &&
        count == image.width() && count == std::size_t(m_store.width()) &&
        image.bytesPerRow() == count * sizeof(std::uint32_t)) {
        // The top device row y1 - 1 is stored at storeHeight - y1, and the rows below it follow in
        // memory.
        opaqueRow(m_store.row(storeHeight - span.y1), image.row(std::size_t(topRow)), count * std::size_t(rows));
        return;
    }
    // Top row first: the stored rows then follow each other upwards in memory, as the
    // processor's prefetch expects.
    for (int py = span.y1 - 1; py >= span.y0; --py) {
        // The image row is chosen for every device row, so vertical scaling repeats or skips rows
        // by nearest sample.
        const std::uint32_t* src = image.row(std::size_t(imageRowAt(py)));
        std::uint32_t* dst = m_store.row(storeHeight - 1 - py) + span.x0;
        // Any alphaInfo value other than skip-first and alpha-first takes the premultiplied blend.
        if (alpha == kCGImageAlphaNoneSkipFirst && contiguous)
            opaqueRow(dst, src + columns.front(), count);
        else if (alpha == kCGImageAlphaNoneSkipFirst)
            spanRow(dst, src, columns, contiguous, count, [](std::uint32_t s, std::uint32_t) { return opaque(s); });
        else if (alpha == kCGImageAlphaFirst)
            spanRow(dst, src, columns, contiguous, count, over);
        else
            spanRow(dst, src, columns, contiguous, count, overPremultiplied);
    }
}

void CGContext::fillRect(const CGRect& rect, std::uint32_t colour)
{
    const CGAffineTransform& m = state().ctm;
    if (!m.isAxisAligned())
        return;
    const tPixelSpan span = coveredPixels(m.apply(standardized(rect)));
    for (int py = span.y0; py < span.y1; ++py)
        std::fill_n(m_store.row(m_store.height() - 1 - py) + span.x0, span.x1 - span.x0, colour);
}

void CGContextSaveGState(CGContextRef c)
{
    if (c)
        c->saveGState();
}

void CGContextRestoreGState(CGContextRef c)
{
    if (c)
        c->restoreGState();
}

void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty)
{
    if (c)
        c->translateCTM(tx, ty);
}

void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy)
{
    if (c)
        c->scaleCTM(sx, sy);
}

void CGContextClipToRect(CGContextRef c, CGRect rect)
{
    if (c)
        c->clipToRect(rect);
}

void CGContextDrawImage(CGContextRef c, CGRect rect, const CGImageRef& image)
{
    // Both the context and the image must be non-null; otherwise nothing is drawn.
    if (c && image)
        c->drawImage(rect, *image);
}

void CGContextSetShouldAntialias(CGContextRef c, bool antialias)
{
    // This setter and the ones below only store the value in the current state, so saveGState and
    // restoreGState scope it. The raster never reads these fields.
    if (c)
        c->state().shouldAntialias = antialias;
}

void CGContextSetInterpolationQuality(CGContextRef c, int quality)
{
    if (c)
        c->state().interpolationQuality = quality;
}

void CGContextSetFillColorSpace(CGContextRef c, CGColorSpaceRef space)
{
    if (c)
        c->state().fillColorSpace = std::move(space);
}

void CGContextSetStrokeColorSpace(CGContextRef c, CGColorSpaceRef space)
{
    if (c)
        c->state().strokeColorSpace = std::move(space);
}

void CGContextSetLineWidth(CGContextRef c, CGFloat width)
{
    if (c)
        c->state().lineWidth = width;
}

void CGContextSetBlendMode(CGContextRef c, int mode)
{
    if (c)
        c->state().blendMode = mode;
}

} // namespace platform::cg
