/*
 * Strokes one anti-aliased segment into a picture's 32-bit pixel buffer with AGG, clipped to a
 * rectangle in buffer coordinates.
 */
#include "pxl/AggLine.h"

#include "uia/resources/Picture.h"

#include <agg_conv_stroke.h>
#include <agg_path_storage.h>
#include <agg_pixfmt_rgba.h>
#include <agg_rasterizer_scanline_aa.h>
#include <agg_renderer_base.h>
#include <agg_renderer_scanline.h>
#include <agg_rendering_buffer.h>
#include <agg_scanline_u.h>

#include <cmath>

namespace Qor::PXL {

void AggLine::stroke(UIA::Picture& picture, double x1, double y1, double x2, double y2, double width,
                     std::uint32_t colour, const GP::Rect& bounds)
{
    const GP::Point origin = picture.getOrigin();
    // The bounds are cut to the picture area and then moved by the origin into buffer coordinates.
    // Nothing is drawn for an empty box, a picture without pixels, an alpha of zero or any
    // non-finite number.
    const GP::Rect box = bounds.intersected(picture.getPictureArea()).movedBy(origin.x, origin.y);
    if (box.isEmpty() || !picture.getData() || (colour >> 24) == 0)
        return;
    for (double v : {x1, y1, x2, y2, width})
        if (!std::isfinite(v))
            return;

    // Colour words are B, G, R, A in memory, with straight alpha.
    agg::rendering_buffer rows(reinterpret_cast<agg::int8u*>(picture.getData()), unsigned(picture.getWidth()),
                               unsigned(picture.getHeight()), picture.getWidth() * 4);
    agg::pixfmt_bgra32_plain pixels(rows);
    agg::renderer_base<agg::pixfmt_bgra32_plain> base(pixels);
    // The renderer's clip box is inclusive, hence right - 1 and bottom - 1.
    base.clip_box(box.left, box.top, box.right - 1, box.bottom - 1);

    agg::path_storage path;
    path.move_to(x1 + origin.x, y1 + origin.y);
    path.line_to(x2 + origin.x, y2 + origin.y);
    agg::conv_stroke<agg::path_storage> outline(path);
    outline.width(width);

    agg::rasterizer_scanline_aa<> rasterizer;
    rasterizer.clip_box(box.left, box.top, box.right, box.bottom);
    rasterizer.add_path(outline);
    agg::scanline_u8 scanline;
    // Red is bits 16 to 23, green bits 8 to 15, blue the low byte and alpha the top byte, so
    // 0x80FF0000 is half-transparent red.
    const agg::rgba8 solid(agg::int8u(colour >> 16), agg::int8u(colour >> 8), agg::int8u(colour),
                           agg::int8u(colour >> 24));
    agg::render_scanlines_aa_solid(rasterizer, scanline, base, solid);
}

} // namespace Qor::PXL
