#pragma once

#include "platform/foundation/NSGeometry.h"

namespace platform::cg {

using CGFloat = foundation::CGFloat;
using CGRect = foundation::NSRect;
using CGSize = foundation::NSSize;

/// A 2-D affine map: x' = a x + c y + tx, y' = b x + d y + ty.
struct CGAffineTransform {
    CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const CGAffineTransform&) const = default;

    /// `first` applied before `then`.
    static CGAffineTransform concat(const CGAffineTransform& first, const CGAffineTransform& then);
    [[nodiscard]] foundation::NSPoint apply(foundation::NSPoint p) const;
    /// The bounding box of the rectangle's image.
    [[nodiscard]] CGRect apply(const CGRect& r) const;
    /// True for a map without rotation or shear (the only kind the raster draws exactly).
    [[nodiscard]] bool isAxisAligned() const { return b == 0 && c == 0; }
};

/// The rectangle with positive width and height (a negative side moves the origin).
CGRect standardized(const CGRect& r);
/// The common part; a zero rectangle when they do not overlap.
CGRect intersection(const CGRect& a, const CGRect& b);
/// The smallest rectangle holding both; an empty one adds nothing.
CGRect unionOf(const CGRect& a, const CGRect& b);
bool isEmpty(const CGRect& r);
inline CGFloat maxX(const CGRect& r) { return r.origin.x + r.size.width; }
inline CGFloat maxY(const CGRect& r) { return r.origin.y + r.size.height; }
bool containsPoint(const CGRect& r, foundation::NSPoint p);

} // namespace platform::cg
