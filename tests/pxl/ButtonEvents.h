#pragma once

// A mouse button as the window hands it to a pane: what gives a widget its pressed look.
#include "gp/Point.h"
#include "pxl/Pane.h"
#include "uia/EventData.h"
#include "uia/EventIds.h"

namespace Qor::PXL::Testing {

/// Button 1 left, 2 right, 4 middle; state 1 press, 2 release; at a pane position.
inline void sendButton(Pane& pane, GP::Point pos, int button, int state)
{
    UIA::MouseButtonEventData event;
    event.pos = pos;
    event.button = button;
    event.state = state;
    pane.onEvent(UIA::kEventMouseButton, &event);
}

} // namespace Qor::PXL::Testing
