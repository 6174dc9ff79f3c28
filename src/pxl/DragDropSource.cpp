/*
 * Feeds a pane's widget mouse events to the drop-source detector, translating the pane's ids into
 * the detector's own. On a confirmed drag start, it clears the pane's hover and press widgets,
 * then calls the start callback.
 */
#include "pxl/DragDropSource.h"

#include "pxl/Pane.h"
#include "pxl/Widget.h"
#include "uia/EventData.h"

namespace Qor::PXL {

namespace {

enum : std::uint32_t {
    kWidgetLeftPress = 100002,
    kWidgetLeftRelease = 100008,
    kWidgetLeftDrag = 100026,
    kMouseButton = 1000,
    kMouseDrag = 1001,
    kMouseLeave = 1005,
};

} // namespace

DragDropSource::~DragDropSource() = default;

bool DragDropSource::canDragStart(const GP::Point& pos) const
{
    // False whenever no predicate is set.
    return m_canDragStart && m_canDragStart(pos);
}

std::int32_t DragDropSource::handleDragDropSourceMouse(std::uint32_t id, UIA::MouseEventData* data, Pane* pane)
{
    switch (id) {
    case kWidgetLeftPress:
        return handleDropSourceMouseEvent(kMouseButton, data, pane);
    // Release and leave are always reported as not consumed, whatever the detector returns.
    case kWidgetLeftRelease:
        (void)handleDropSourceMouseEvent(kMouseButton, data, pane);
        return 0;
    case kMouseLeave:
        (void)handleDropSourceMouseEvent(kMouseLeave, data, pane);
        return 0;
    case kWidgetLeftDrag: {
        const std::int32_t result = handleDropSourceMouseEvent(kMouseDrag, data, pane);
        // While the detector is still deciding, the drag event is consumed but no drag starts yet.
        if (result == eTracking)
            return result;
        if (result != eStartDrag)
            return 0;
        // The pane's over and down widgets are cleared before the start callback runs.
        if (pane) {
            pane->setOver(nullptr);
            pane->setDown(nullptr);
        }
        if (m_onDragStart)
            m_onDragStart(data);
        return eStartDrag;
    }
    default:
        return 0;
    }
}

} // namespace Qor::PXL
