#pragma once

#include "platform/coregraphics/AffineTransform.h"
#include "platform/coregraphics/BackingStore.h"
#include "platform/coregraphics/Image.h"

#include <vector>

namespace platform::cg {

enum CGInterpolationQuality : int {
    kCGInterpolationDefault = 0,
    kCGInterpolationNone = 1,
    kCGInterpolationLow = 2,
    kCGInterpolationHigh = 3,
    kCGInterpolationMedium = 4,
};

enum CGBlendMode : int { kCGBlendModeNormal = 0 };

/// One entry of the graphics-state stack. The raster acts on the transform and the clip;
/// the other fields are kept so that callers and tests can read them back.
struct CGGState {
    CGAffineTransform ctm;
    CGRect clip; ///< in device pixels
    bool shouldAntialias = true;
    int interpolationQuality = kCGInterpolationDefault;
    CGColorSpaceRef fillColorSpace;
    CGColorSpaceRef strokeColorSpace;
    CGFloat lineWidth = 1;
    int blendMode = kCGBlendModeNormal;
};

/// A drawing context over a backing store it does not own. User space starts as device
/// space scaled by the backing scale: y-up, origin at the bottom-left.
class CGContext {
public:
    CGContext(BackingStore& store, CGFloat backingScale);

    void saveGState();
    /// An unmatched restore does nothing.
    void restoreGState();
    void translateCTM(CGFloat tx, CGFloat ty);
    void scaleCTM(CGFloat sx, CGFloat sy);
    void concatCTM(const CGAffineTransform& m);
    /// Narrows the clip to the rectangle (user space); the clip never grows.
    void clipToRect(const CGRect& rect);
    /// Draws the image into the rectangle (user space), its first row at the rectangle's
    /// maximum-y edge, by nearest sample. Skip-first alpha is an opaque copy; alpha-first is
    /// source-over with straight alpha; premultiplied-first is source-over premultiplied.
    /// A transform with rotation or shear draws nothing.
    void drawImage(const CGRect& rect, const CGImage& image);
    /// Fills the rectangle with an opaque-or-not colour word, replacing what was there.
    void fillRect(const CGRect& rect, std::uint32_t colour);

    [[nodiscard]] CGGState& state() { return m_states.back(); }
    [[nodiscard]] const CGGState& state() const { return m_states.back(); }
    [[nodiscard]] std::size_t depth() const { return m_states.size(); }
    [[nodiscard]] BackingStore& store() { return m_store; }
    [[nodiscard]] CGFloat backingScale() const { return m_scale; }

private:
    struct tPixelSpan {
        int x0 = 0, x1 = 0, y0 = 0, y1 = 0; ///< device pixels, y-up, end exclusive
    };
    tPixelSpan coveredPixels(const CGRect& deviceRect) const;

    BackingStore& m_store;
    CGFloat m_scale = 1;
    std::vector<CGGState> m_states;
};
using CGContextRef = CGContext*;

// Core Graphics call shapes; each does nothing with a null context.
void CGContextSaveGState(CGContextRef c);
void CGContextRestoreGState(CGContextRef c);
void CGContextTranslateCTM(CGContextRef c, CGFloat tx, CGFloat ty);
void CGContextScaleCTM(CGContextRef c, CGFloat sx, CGFloat sy);
void CGContextClipToRect(CGContextRef c, CGRect rect);
void CGContextDrawImage(CGContextRef c, CGRect rect, const CGImageRef& image);
void CGContextSetShouldAntialias(CGContextRef c, bool antialias);
void CGContextSetInterpolationQuality(CGContextRef c, int quality);
void CGContextSetFillColorSpace(CGContextRef c, CGColorSpaceRef space);
void CGContextSetStrokeColorSpace(CGContextRef c, CGColorSpaceRef space);
void CGContextSetLineWidth(CGContextRef c, CGFloat width);
void CGContextSetBlendMode(CGContextRef c, int mode);

} // namespace platform::cg
