#pragma once

#include "uia/EventData.h"

#include <cstdint>

namespace Qor::UIA {

/// A receiver of numbered events. Every handler that does not handle an id falls back to its
/// base class's onEvent, which ends here with false.
class EventTarget {
public:
    virtual ~EventTarget() {}

    /// Delivery entry: returns whether the event was handled.
    virtual bool sendEvent(std::uint32_t id, EventData* data);
    /// Observer delivery entry (drag and drop informs observers through it).
    virtual void sendObserverEvent(std::uint32_t id, EventData* data);

    /// Handler: false (not handled).
    virtual bool onEvent(std::uint32_t id, EventData* data);
    /// Observer handler: does nothing.
    virtual void onObserverEvent(std::uint32_t id, EventData* data);
};

} // namespace Qor::UIA
