/*
 * Copies a window's on-screen rectangle, or the whole screen, from the root window into a Picture.
 * Each true-colour pixel becomes an opaque 0xFFRRGGBB word through the visual's channel masks.
 * grab finds the rectangle, clips it to the screen, fetches one XImage and converts it row by row.
 * parseWindowId turns text into the window id grab takes, with 0 for the root.
 */
#include "XWindowGrab.h"

#include "uia/resources/Picture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace qor_tools {
namespace {

// The 8-bit channel of a pixel under a visual's mask.
std::uint32_t channel(unsigned long pixel, unsigned long mask)
{
    // A visual with no bits for a channel gives 0 for it; the loop below would never end on a zero
    // mask.
    if (mask == 0)
        return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0)
        ++shift;
    const unsigned long top = mask >> shift;
    const unsigned long value = (pixel & mask) >> shift;
    // Scales the field to 0..255: mask 0xF800 gives shift 11 and top 31, so a field of 31 gives
    // 255 and 16 gives 131.
    return std::uint32_t(value * 255 / top);
}

struct ImageDeleter {
    void operator()(XImage* image) const { XDestroyImage(image); }
};

} // namespace

bool parseWindowId(const std::string& text, unsigned long& window)
{
    if (text == "root") {
        window = 0;
        return true;
    }
    // A leading sign is refused here because strtoul would accept it and negate the value.
    if (text.empty() || text[0] == '-' || text[0] == '+')
        return false;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 0);
    // Base 0 accepts 0x hexadecimal and decimal; trailing text fails, and so does an id of 0,
    // which is kept for the root.
    if (end == text.c_str() || *end != '\0' || value == 0)
        return false;
    window = value;
    return true;
}

bool XWindowGrab::grab(Display* display, unsigned long window, Qor::UIA::Picture& picture, std::string& error)
{
    const int screen = DefaultScreen(display);
    const ::Window root = RootWindow(display, screen);
    Visual* visual = DefaultVisual(display, screen);
    if (visual->c_class != TrueColor) {
        error = "the screen is not true colour";
        return false;
    }
    int x = 0, y = 0, width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
    if (window != 0) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, window, &attributes)) {
            error = "no such window";
            return false;
        }
        if (attributes.map_state != IsViewable) {
            error = "the window is not viewable";
            return false;
        }
        ::Window child = 0;
        // The window's origin in root coordinates, which is where XGetImage on the root reads
        // from.
        XTranslateCoordinates(display, window, root, 0, 0, &x, &y, &child);
        width = attributes.width;
        height = attributes.height;
    }
    // Cut to the screen: XGetImage refuses a rectangle that leaves it.
    const int left = std::max(x, 0), top = std::max(y, 0);
    const int right = std::min(x + width, DisplayWidth(display, screen));
    const int bottom = std::min(y + height, DisplayHeight(display, screen));
    if (right <= left || bottom <= top) {
        error = "the window lies off the screen";
        return false;
    }
    // The unique_ptr frees the image on every return below.
    const std::unique_ptr<XImage, ImageDeleter> image(
        XGetImage(display, root, left, top, unsigned(right - left), unsigned(bottom - top), AllPlanes, ZPixmap));
    if (!image) {
        error = "the server gave no image";
        return false;
    }
    if (!picture.setSize(right - left, bottom - top)) {
        error = "the picture is too large";
        return false;
    }
    for (int row = 0; row < picture.getHeight(); ++row) {
        std::uint32_t* out = picture.getPixelsUC(0, row);
        for (int col = 0; col < picture.getWidth(); ++col) {
            const unsigned long p = XGetPixel(image.get(), col, row);
            out[col] = 0xFF000000u | channel(p, visual->red_mask) << 16 | channel(p, visual->green_mask) << 8 |
                       channel(p, visual->blue_mask);
        }
    }
    return true;
}

} // namespace qor_tools
