#pragma once

#include "platform/coregraphics/BackingStore.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform::appkit {

/// Draws what a display backend paints itself (a menu strip, an alert) into a backing store:
/// filled rectangles and one line of UTF-8 text. Coordinates are device pixels, origin at the
/// top-left of the store; everything is clipped to the store. The program installs the real
/// one (on the picture and font code); without one a backend draws no text.
class TextPainter {
public:
    virtual ~TextPainter();

    virtual void fillRect(cg::BackingStore& store, int x, int y, int width, int height, std::uint32_t colour) const;
    /// The text with the top of its line box at y; `bold` when the painter has a bold face.
    virtual void drawText(cg::BackingStore& store, int x, int y, const std::string& utf8, std::uint32_t colour,
                          bool bold = false) const = 0;
    [[nodiscard]] virtual int textWidth(const std::string& utf8, bool bold = false) const = 0;
    /// The height of a line box.
    [[nodiscard]] virtual int lineHeight() const = 0;
    /// Whether some installed font has a glyph for every character of the text, so that none
    /// of them is drawn as '?' or a box.
    [[nodiscard]] virtual bool canDraw(const std::string& utf8) const = 0;
};

/// The installed painter, or null.
const TextPainter* textPainter();
/// Installs a painter; returns the previous one.
std::unique_ptr<TextPainter> setTextPainter(std::unique_ptr<TextPainter> painter);

} // namespace platform::appkit
