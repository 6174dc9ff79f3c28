#include "uia/EventTarget.h"

namespace Qor::UIA {

bool EventTarget::sendEvent(std::uint32_t id, EventData* data)
{
    return onEvent(id, data);
}

void EventTarget::sendObserverEvent(std::uint32_t id, EventData* data)
{
    onObserverEvent(id, data);
}

bool EventTarget::onEvent(std::uint32_t, EventData*)
{
    return false;
}

void EventTarget::onObserverEvent(std::uint32_t, EventData*) {}

} // namespace Qor::UIA
