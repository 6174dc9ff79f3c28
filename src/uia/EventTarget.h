#pragma once

#include "uia/EventData.h"

#include <cstdint>

namespace Qor::UIA {

/// A receiver of numbered events. Every handler that does not handle an id falls back to its
/// base class's onEvent, which ends here with false.
class EventTarget {
public:
    /// Leaves the drag-and-drop manager, which may still name it.
    virtual ~EventTarget();

    /// Delivery entry: returns whether the event was handled.
    virtual bool sendEvent(std::uint32_t id, EventData* data);
    /// Observer delivery entry (drag and drop informs observers through it).
    virtual void sendObserverEvent(std::uint32_t id, EventData* data);

    /// Subscribes this target to the master tick of the application's event timer manager:
    /// kEventTimer every `intervalMs` (rounded to master periods; 0 and less mean one),
    /// before targets of lower `priority`. Null when there is no manager.
    HEventTimer setEventTimer(int intervalMs, int priority);
    /// Ends a subscription of this target; null, another target's handle and a handle
    /// already ended are ignored.
    void killEventTimer(HEventTimer timer);

    /// Handler: false (not handled).
    virtual bool onEvent(std::uint32_t id, EventData* data);
    /// Observer handler: does nothing.
    virtual void onObserverEvent(std::uint32_t id, EventData* data);
};

} // namespace Qor::UIA
