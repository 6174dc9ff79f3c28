#include "uia/DropSource.h"

#include "gp/Timer.h"
#include "uia/EventData.h"
#include "uia/EventIds.h"

namespace Qor::UIA {

namespace {

constexpr std::int32_t kLeftButton = 1;
constexpr std::int32_t kStateUp = 2, kStateDoubleClick = 3;
// Squared distance a press may wander before it counts as a drag.
constexpr std::int32_t kMaxStillDistance2 = 7;

std::uint32_t nowMs()
{
    const auto ms = std::uint32_t(GP::Timer::convertTicksToMS(GP::Timer::getCurrentTicks()));
    // 0 means "no press recorded".
    return ms == 0 ? 1 : ms;
}

} // namespace

DropSource::~DropSource() = default;

std::int32_t DropSource::handleDropSourceMouseEvent(std::uint32_t id, EventData* data, PXL::Pane*)
{
    switch (id) {
    case kEventMouseButton: {
        const auto* button = static_cast<const MouseButtonEventData*>(data);
        // The predicate first: without one, nothing beyond the position is read.
        if (button && m_bEnabled && canDragStart(button->pos) && button->button == kLeftButton &&
            button->state != kStateUp && button->state != kStateDoubleClick) {
            m_uStartTime = nowMs();
            m_start = button->pos;
            return eTracking;
        }
        m_uStartTime = 0;
        return eNone;
    }
    case kEventMouseLeave:
        m_uStartTime = 0;
        return eNone;
    case kEventMouseDrag:
    case kEventMouseMove: {
        const auto* mouse = static_cast<const MouseEventData*>(data);
        if (m_uStartTime == 0 || !mouse)
            return eNone;
        const std::int32_t dx = mouse->pos.x - m_start.x;
        const std::int32_t dy = mouse->pos.y - m_start.y;
        if (dx * dx + dy * dy <= kMaxStillDistance2)
            return eTracking;
        if (nowMs() - m_uStartTime >= m_uDragStartTimeout) {
            m_uStartTime = 0;
            return eStartDrag;
        }
        return eTracking;
    }
    default:
        // Every other id, mouse or not, keeps the record.
        return eNone;
    }
}

} // namespace Qor::UIA
