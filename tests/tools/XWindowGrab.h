#pragma once

#include <string>

struct _XDisplay;

namespace Qor::UIA {
class Picture;
}

namespace qor_tools {

/// What a person sees of a window (or of the whole screen) on an X server: the window's
/// rectangle read from the root, so windows above it show as they do on screen. Parts
/// outside the screen are cut off.
class XWindowGrab {
public:
    /// Reads the window (0: the root) into `picture` as opaque 0xFFRRGGBB words; false, with
    /// a message in `error`, when the window does not exist, is not viewable or lies off the
    /// screen, or the screen is not true colour.
    static bool grab(_XDisplay* display, unsigned long window, Qor::UIA::Picture& picture, std::string& error);
};

/// "root", a decimal window id (as xdotool prints it) or a "0x" hexadecimal one; false when
/// the text is none of these. The root gives 0.
bool parseWindowId(const std::string& text, unsigned long& window);

} // namespace qor_tools
