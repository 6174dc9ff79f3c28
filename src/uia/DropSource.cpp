#include "uia/DropSource.h"

namespace Qor::UIA {

DropSource::~DropSource() = default;

std::int32_t DropSource::handleDropSourceMouseEvent(std::uint32_t id, EventData*, PXL::Pane*)
{
    switch (id) {
    case 1000:
    case 1005:
        // No press is ever recorded yet: reading the press needs the mouse event records, and no
        // widget here lets a drag start, so a press answers 0 as it would with canDragStart false.
        m_uStartTime = 0;
        return eNone;
    default:
        // 1001/1002 without a recorded press, and every other id.
        return eNone;
    }
}

} // namespace Qor::UIA
