#pragma once

namespace Qor::UIA {

class ClipBoardFormat;

/// Copy and paste through the general pasteboard.
class ClipBoard {
public:
    /// Replaces the clipboard's content with the format.
    static void setFormat(const ClipBoardFormat& format);
    /// Reads the format from the clipboard; false when it holds none.
    static bool getFormat(ClipBoardFormat& format);
};

} // namespace Qor::UIA
