/*
 * Holds the affine-map arithmetic and the rectangle helpers built on it. concat composes two maps,
 * and apply maps points or the bounding box of a rectangle. Every rectangle operation first
 * standardizes its inputs, so negative widths or heights behave like their mirrored positive
 * forms.
 */
#include "platform/coregraphics/AffineTransform.h"

#include <algorithm>

namespace platform::cg {

CGAffineTransform CGAffineTransform::concat(const CGAffineTransform& m, const CGAffineTransform& n)
{
    // A row-vector product m × n, so m acts first; with m a translation by tx 5 and n a scale by
    // 2, the result has tx 10.
    return {m.a * n.a + m.b * n.c,           m.a * n.b + m.b * n.d,
            m.c * n.a + m.d * n.c,           m.c * n.b + m.d * n.d,
            m.tx * n.a + m.ty * n.c + n.tx, m.tx * n.b + m.ty * n.d + n.ty};
}

foundation::NSPoint CGAffineTransform::apply(foundation::NSPoint p) const
{
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

CGRect CGAffineTransform::apply(const CGRect& r) const
{
    // All four corners are needed, because a rotation can move any of them to an extreme of the
    // box.
    const foundation::NSPoint corners[] = {apply(r.origin),
                                           apply(foundation::NSPoint{maxX(r), r.origin.y}),
                                           apply(foundation::NSPoint{r.origin.x, maxY(r)}),
                                           apply(foundation::NSPoint{maxX(r), maxY(r)})};
    CGFloat x0 = corners[0].x, x1 = corners[0].x, y0 = corners[0].y, y1 = corners[0].y;
    for (const auto& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

CGRect standardized(const CGRect& r)
{
    CGRect out = r;
    // For example, origin x 10 with width -4 becomes origin x 6 with width 4.
    if (out.size.width < 0) {
        out.origin.x += out.size.width;
        out.size.width = -out.size.width;
    }
    if (out.size.height < 0) {
        out.origin.y += out.size.height;
        out.size.height = -out.size.height;
    }
    return out;
}

bool isEmpty(const CGRect& r)
{
    // Written as a negation so that a NaN side also counts as empty.
    return !(r.size.width > 0) || !(r.size.height > 0);
}

CGRect intersection(const CGRect& first, const CGRect& second)
{
    const CGRect a = standardized(first), b = standardized(second);
    const CGFloat x0 = std::max(a.origin.x, b.origin.x), x1 = std::min(maxX(a), maxX(b));
    const CGFloat y0 = std::max(a.origin.y, b.origin.y), y1 = std::min(maxY(a), maxY(b));
    // Rectangles that only touch along an edge give the zero rectangle; for example, {0,0,10,10}
    // and {5,5,10,10} give {5,5,5,5}.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

CGRect unionOf(const CGRect& first, const CGRect& second)
{
    const CGRect a = standardized(first), b = standardized(second);
    // An empty rectangle is dropped even if its origin lies far away, so it never stretches the
    // union.
    if (isEmpty(a))
        return b;
    if (isEmpty(b))
        return a;
    const CGFloat x0 = std::min(a.origin.x, b.origin.x), x1 = std::max(maxX(a), maxX(b));
    const CGFloat y0 = std::min(a.origin.y, b.origin.y), y1 = std::max(maxY(a), maxY(b));
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

bool containsPoint(const CGRect& r, foundation::NSPoint p)
{
    const CGRect s = standardized(r);
    // Half-open: a point on the minimum edges is inside, and a point on the maximum edges is
    // outside.
    return p.x >= s.origin.x && p.x < maxX(s) && p.y >= s.origin.y && p.y < maxY(s);
}

} // namespace platform::cg
