#pragma once

#include "platform/appkit/TextPainter.h"

#include <cstdint>

namespace platform::appkit::x11 {

/// The colours the backend's own windows (menu strip, drop-down menus, alerts) share.
namespace Palette {
inline constexpr std::uint32_t kText = 0xFF1E1E1Eu;
inline constexpr std::uint32_t kDisabledText = 0xFF9A9A9Au;
inline constexpr std::uint32_t kBorder = 0xFFB4B4B4u;
inline constexpr std::uint32_t kAccent = 0xFF3874D8u; ///< a lit menu item, the default button
inline constexpr std::uint32_t kAccentText = 0xFFFFFFFFu;
inline constexpr std::uint32_t kPaper = 0xFFFFFFFFu;

/// A one-pixel frame along the store's edges.
inline void drawFrame(const TextPainter& painter, cg::BackingStore& store, std::uint32_t colour)
{
    const int w = store.width(), h = store.height();
    painter.fillRect(store, 0, 0, w, 1, colour);
    painter.fillRect(store, 0, h - 1, w, 1, colour);
    painter.fillRect(store, 0, 0, 1, h, colour);
    painter.fillRect(store, w - 1, 0, 1, h, colour);
}
} // namespace Palette

} // namespace platform::appkit::x11
