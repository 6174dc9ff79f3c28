/*
 * Gives every event target default handlers that report nothing handled, sends each delivery
 * through the virtual handlers, and passes timer requests on to the global timer manager when one
 * exists.
 */
#include "uia/EventTarget.h"

#include "uia/DragDropManager.h"
#include "uia/EventTimerManager.h"

namespace Qor::UIA {

EventTarget::~EventTarget()
{
    DragDropManager::forgetTarget(this);
}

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

HEventTimer EventTarget::setEventTimer(int intervalMs, int priority)
{
    // With no manager no subscription is made, and killEventTimer below likewise does nothing.
    if (!gEventTimerManagerSingleton)
        return nullptr;
    return gEventTimerManagerSingleton->subscribe(*this, intervalMs, priority);
}

void EventTarget::killEventTimer(HEventTimer timer)
{
    if (gEventTimerManagerSingleton)
        gEventTimerManagerSingleton->kill(*this, timer);
}

} // namespace Qor::UIA
