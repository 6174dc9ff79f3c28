#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Qor::UIA {
struct EventData;
struct DragDropRequestEventData;
} // namespace Qor::UIA

namespace Qor::PXL {

/// The drop side of every widget: handlers offered drag requests, and observers told when a
/// drag ends. Nothing here registers a handler, so no widget accepts a drop.
///
/// It carries the event-target entry points itself until the UI layer's event target lands
/// beneath it; the signatures are that class's.
class DragDropEventTarget {
public:
    /// One way of taking drops; each function may be empty.
    struct Handler {
        std::function<bool(UIA::DragDropRequestEventData*)> request;
        std::function<bool(UIA::EventData*)> receive;
        std::function<void()> end;
        /// For format handlers: the registered drag-data format.
        std::uint32_t formatId = 0;
    };

    enum : std::uint32_t {
        kEventDragDropRequest = 1300,
        kEventDragDropReceive = 1301,
        kEventDragDropLeaved = 1303,
    };

    DragDropEventTarget() = default;
    DragDropEventTarget(const DragDropEventTarget&) = delete;
    DragDropEventTarget& operator=(const DragDropEventTarget&) = delete;
    virtual ~DragDropEventTarget();

    virtual bool sendEvent(std::uint32_t id, UIA::EventData* data) { return onEvent(id, data); }
    virtual void sendObserverEvent(std::uint32_t id, UIA::EventData* data) { onObserverEvent(id, data); }
    virtual bool onEvent(std::uint32_t id, UIA::EventData* data);
    virtual void onObserverEvent(std::uint32_t id, UIA::EventData* data);

    /// Offers a request to the handlers; the first that accepts takes the drag.
    bool dispatchRequest(UIA::DragDropRequestEventData* data);

protected:
    std::vector<std::shared_ptr<Handler>> m_requestHandlers;
    std::vector<std::shared_ptr<Handler>> m_formatHandlers;
    std::vector<std::shared_ptr<Handler>> m_endObservers;
    std::shared_ptr<Handler> m_pAcceptingHandler;
};

} // namespace Qor::PXL
