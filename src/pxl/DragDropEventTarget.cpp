#include "pxl/DragDropEventTarget.h"

#include "uia/DragEventData.h"

namespace Qor::PXL {

DragDropEventTarget::~DragDropEventTarget() = default;

bool DragDropEventTarget::onEvent(std::uint32_t id, UIA::EventData* data)
{
    switch (id) {
    case kEventDragDropRequest:
        // Only the drag-and-drop manager sends this id, with its request record.
        return dispatchRequest(static_cast<UIA::DragDropRequestEventData*>(data));
    case kEventDragDropReceive:
        if (m_pAcceptingHandler)
            return m_pAcceptingHandler->receive && m_pAcceptingHandler->receive(data);
        break;
    case kEventDragDropLeaved:
        if (m_pAcceptingHandler) {
            const std::shared_ptr<Handler> handler = std::move(m_pAcceptingHandler);
            if (handler->end)
                handler->end();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void DragDropEventTarget::onObserverEvent(std::uint32_t id, UIA::EventData*)
{
    if (id != kEventDragDropLeaved)
        return;
    for (const auto& observer : m_endObservers)
        if (observer->end)
            observer->end();
}

bool DragDropEventTarget::dispatchRequest(UIA::DragDropRequestEventData* data)
{
    m_pAcceptingHandler.reset();
    // Format handlers need the drag's own data, which only the drag-and-drop manager can read;
    // until it exists no drag carries this process's data.
    for (const auto& handler : m_requestHandlers) {
        if (handler->request && handler->request(data)) {
            m_pAcceptingHandler = handler;
            return true;
        }
    }
    return false;
}

} // namespace Qor::PXL
