/*
 * Computes a frame's nine-patch geometry and uses it to record, for each animation frame, which of
 * the nine regions are fully transparent. NinePatchLayout::of takes the frame's rectangle from a
 * horizontal or vertical strip and clamps the fixed margins into it. initEmptyAreaFlags walks each
 * frame's rows band by band and clears a region's bit at its first pixel with non-zero alpha.
 */
#include "uia/resources/NinePatchLayout.h"

#include "uia/resources/Picture.h"

#include <algorithm>

namespace Qor::UIA {

NinePatchLayout NinePatchLayout::of(const Picture& picture, unsigned frame) noexcept
{
    NinePatchLayout l;
    const unsigned n = std::max(picture.getNumAnimations(), 1u);
    // Frames past the end clamp to the last one: with 4 frames, frame 9 gives frame 3.
    l.frame = n > 1 ? int(std::min(frame, n - 1)) : 0;
    if (picture.isVerticalAnimation()) {
        l.fw = picture.getWidth();
        l.fh = picture.getHeight() / int(n);
        l.fy = l.frame * l.fh;
    } else {
        l.fw = picture.getWidth() / int(n);
        l.fh = picture.getHeight();
        l.fx = l.frame * l.fw;
    }
    // Style sheets may give negative or oversized margins; they never reach outside the frame.
    const std::uint32_t flags = picture.getResizableFlags();
    if (flags & PictureProperties::eHorzResizable) {
        l.left = std::clamp(picture.getFixedLeft(), 0, l.fw);
        l.right = std::clamp(picture.getFixedRight(), 0, l.fw);
    }
    if (flags & PictureProperties::eVertResizable) {
        l.top = std::clamp(picture.getFixedTop(), 0, l.fh);
        l.bottom = std::clamp(picture.getFixedBottom(), 0, l.fh);
    }
    // Each margin is clamped on its own, so cw or ch can be zero or negative; fw 10 with left 7
    // and right 6 gives cw -3.
    l.cw = l.fw - l.left - l.right;
    l.ch = l.fh - l.top - l.bottom;
    return l;
}

} // namespace Qor::UIA

namespace Qor::UIA {

void Picture::initEmptyAreaFlags()
{
    m_emptyAreaMasks.clear();
    if (!m_data || m_width <= 0 || m_height <= 0 || getResizableFlags() == 0 || !hasAlphaChannel())
        return;
    const NinePatchLayout first = NinePatchLayout::of(*this, 0);
    if (first.cw < 1 || first.ch < 1)
        return;
    const unsigned n = std::max(getNumAnimations(), 1u);
    m_emptyAreaMasks.reserve(n);
    for (unsigned i = 0; i < n; ++i) {
        const NinePatchLayout l = NinePatchLayout::of(*this, i);
        // Bit band*3+col marks one region, with band 0 the top rows and col 0 the left columns. A
        // bit stays set only while its region has shown no pixel with non-zero alpha.
        std::uint32_t mask = 0x1FF;
        const int colEnd[3] = {l.left, l.fw - l.right, l.fw};
        for (int y = 0; y < l.fh; ++y) {
            const int band = y < l.top ? 0 : (y < l.fh - l.bottom ? 1 : 2);
            // Once all three regions of a band are known to be non-empty, y jumps to that band's
            // last row, so the loop moves on to the next band or ends.
            if ((mask & (0x7u << (band * 3))) == 0) {
                y = band == 0 ? l.top - 1 : (band == 1 ? l.fh - l.bottom - 1 : l.fh);
                continue;
            }
            const std::uint32_t* row = m_data + std::size_t(l.fy + y) * std::size_t(m_width) + std::size_t(l.fx);
            for (int col = 0, start = 0; col < 3; start = colEnd[col++]) {
                const std::uint32_t bit = 1u << (band * 3 + col);
                if (!(mask & bit))
                    continue;
                for (int x = start; x < colEnd[col]; ++x) {
                    if ((row[x] >> 24) != 0) {
                        mask &= ~bit;
                        break;
                    }
                }
            }
        }
        m_emptyAreaMasks.push_back(mask);
    }
}

} // namespace Qor::UIA
