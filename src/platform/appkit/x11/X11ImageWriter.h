#pragma once

#include "platform/coregraphics/BackingStore.h"

struct _XDisplay;
struct _XGC;

namespace platform::appkit::x11 {

/// Sends backing-store pixels to X windows. The store's 0xAARRGGBB words are already the
/// bytes of a 24-bit TrueColor image with the masks 0xFF0000/0xFF00/0xFF in 32-bit pixels, so
/// on such a visual the pixels go out as they are; on any other visual each one is converted.
class X11ImageWriter {
public:
    X11ImageWriter(_XDisplay* display, int screen);
    X11ImageWriter(const X11ImageWriter&) = delete;
    X11ImageWriter& operator=(const X11ImageWriter&) = delete;
    ~X11ImageWriter();

    /// Whether the pixels go out unconverted.
    [[nodiscard]] bool isDirect() const { return m_bDirect; }
    /// The store's rectangle (pixels, top-left origin), clipped to the store, to (dx, dy).
    void put(unsigned long window, const cg::BackingStore& store, int x, int y, int width, int height, int dx, int dy);

private:
    [[nodiscard]] unsigned long convert(std::uint32_t argb) const;

    _XDisplay* m_display;
    void* m_visual; ///< the screen's Visual
    unsigned long m_masks[3] = {};
    int m_depth;
    _XGC* m_gc;
    bool m_bDirect = false;
};

} // namespace platform::appkit::x11
