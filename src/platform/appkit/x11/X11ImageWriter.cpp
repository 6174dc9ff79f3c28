/*
 * Sends rectangles of a backing store to an X window through one GC, made on the root window at
 * construction and freed in the destructor. The constructor reads the default visual's channel
 * masks and sets m_bDirect only for 24-bit TrueColor with masks 0xFF0000/0xFF00/0xFF stored in
 * 32-bit pixels. put then either lends the store's own memory to an XImage or builds a converted
 * image of just the rectangle, pixel by pixel through convert.
 */
#include "platform/appkit/x11/X11ImageWriter.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <vector>

namespace platform::appkit::x11 {
namespace {

// Gives 0 when the server lists no pixmap format for that depth; if several match, the last one
// wins.
int bitsPerPixel(Display* display, int depth)
{
    int count = 0;
    XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
    int bits = 0;
    for (int i = 0; i < count; ++i)
        if (formats[i].depth == depth)
            bits = formats[i].bits_per_pixel;
    if (formats)
        XFree(formats);
    return bits;
}

// The channel's top eight bits placed under the mask.
unsigned long scaled(unsigned channel, unsigned long mask)
{
    // A visual without this channel gets no bits from it.
    if (!mask)
        return 0;
    const int shift = std::countr_zero(mask);
    const int width = std::popcount(mask);
    // Keeps the channel's top bits to fill the mask: for 0xF800 (5 bits, shift 11) a channel of
    // 0xFF becomes 0x1F, then 0xF800; a 10-bit mask takes the channel shifted up by 2.
    const unsigned long value = width >= 8 ? (unsigned long)channel << (width - 8) : channel >> (8 - width);
    return (value << shift) & mask;
}

} // namespace

X11ImageWriter::X11ImageWriter(_XDisplay* display, int screen)
    : m_display(display), m_visual(DefaultVisual(display, screen)), m_depth(DefaultDepth(display, screen)),
      m_gc(XCreateGC(display, RootWindow(display, screen), 0, nullptr))
{
    const Visual* visual = static_cast<const Visual*>(m_visual);
    m_masks[0] = visual->red_mask;
    m_masks[1] = visual->green_mask;
    m_masks[2] = visual->blue_mask;
    // The 32-bit check makes each image row exactly width * 4 bytes, as the store's rows are.
    m_bDirect = visual->c_class == TrueColor && m_depth == 24 && m_masks[0] == 0xFF0000 && m_masks[1] == 0xFF00 &&
                m_masks[2] == 0xFF && bitsPerPixel(display, 24) == 32;
}

X11ImageWriter::~X11ImageWriter()
{
    XFreeGC(m_display, m_gc);
}

unsigned long X11ImageWriter::convert(std::uint32_t argb) const
{
    return scaled((argb >> 16) & 0xFF, m_masks[0]) | scaled((argb >> 8) & 0xFF, m_masks[1]) |
           scaled(argb & 0xFF, m_masks[2]);
}

void X11ImageWriter::put(unsigned long window, const cg::BackingStore& store, int x, int y, int width, int height, int dx,
                         int dy)
{
    // Clips to the store and moves the destination by the same amount: x = -3, dx = 5 gives x0 =
    // 0, dx = 8, so each pixel keeps its place on the window.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + width, store.width()), y1 = std::min(y + height, store.height());
    if (x1 <= x0 || y1 <= y0 || !window)
        return;
    dx += x0 - x;
    dy += y0 - y;
    if (m_bDirect) {
        // An image over the store's own memory, whole rows; only the rectangle is sent.
        XImage* image = XCreateImage(m_display, static_cast<Visual*>(m_visual), 24, ZPixmap, 0,
                                     reinterpret_cast<char*>(const_cast<std::uint32_t*>(store.row(0))),
                                     unsigned(store.width()), unsigned(store.height()), 32, store.width() * 4);
        if (!image)
            return;
        // With mask 0xFF for blue, each word's low byte is read first.
        image->byte_order = LSBFirst;
        XPutImage(m_display, window, m_gc, image, x0, y0, dx, dy, unsigned(x1 - x0), unsigned(y1 - y0));
        image->data = nullptr; // the store's, not the image's
        XDestroyImage(image);
        return;
    }
    const int w = x1 - x0, h = y1 - y0;
    XImage* image = XCreateImage(m_display, static_cast<Visual*>(m_visual), unsigned(m_depth), ZPixmap, 0, nullptr, unsigned(w), unsigned(h),
                                 32, 0);
    if (!image)
        return;
    // XCreateImage worked out bytes_per_line from a pad of 32 and a stride of 0; the buffer is
    // sized from it.
    std::vector<char> bytes(std::size_t(image->bytes_per_line) * std::size_t(h));
    image->data = bytes.data();
    for (int row = 0; row < h; ++row)
        for (int col = 0; col < w; ++col)
            XPutPixel(image, col, row, convert(store.pixel(x0 + col, y0 + row)));
    XPutImage(m_display, window, m_gc, image, 0, 0, dx, dy, unsigned(w), unsigned(h));
    // The vector owns the bytes and frees them on return; left in place, XDestroyImage would free
    // them too.
    image->data = nullptr;
    XDestroyImage(image);
}

} // namespace platform::appkit::x11
