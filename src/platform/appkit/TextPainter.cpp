/*
 * Keeps one process-wide text painter in a function-local static and gives every painter a clipped
 * rectangle fill, which subclasses may override.
 */
#include "platform/appkit/TextPainter.h"

#include <algorithm>
#include <utility>

namespace platform::appkit {
namespace {

std::unique_ptr<TextPainter>& installed()
{
    static std::unique_ptr<TextPainter> s_painter;
    return s_painter;
}

} // namespace

TextPainter::~TextPainter() = default;

void TextPainter::fillRect(cg::BackingStore& store, int x, int y, int width, int height, std::uint32_t colour) const
{
    // The rectangle is cut to the store. For example, x = -5 with width 20 on a 100-wide store
    // fills columns 0 to 14, and std::max(x0, x1) turns a rectangle lying wholly off the store
    // into an empty span.
    const int x0 = std::max(x, 0), x1 = std::min(x + width, store.width());
    const int y0 = std::max(y, 0), y1 = std::min(y + height, store.height());
    for (int row = y0; row < y1; ++row)
        std::fill(store.row(row) + x0, store.row(row) + std::max(x0, x1), colour);
}

const TextPainter* textPainter()
{
    return installed().get();
}

std::unique_ptr<TextPainter> setTextPainter(std::unique_ptr<TextPainter> painter)
{
    return std::exchange(installed(), std::move(painter));
}

} // namespace platform::appkit
