#pragma once

#include "uia/EventTarget.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Qor::UIA {
struct DragDropRequestEventData;
}

namespace Qor::PXL {

/// The drop side of every widget: handlers offered drag requests, and observers told when a
/// drag ends. Nothing here registers a handler, so no widget accepts a drop.
class DragDropEventTarget : public UIA::EventTarget {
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
    ~DragDropEventTarget() override;

    bool onEvent(std::uint32_t id, UIA::EventData* data) override;
    void onObserverEvent(std::uint32_t id, UIA::EventData* data) override;

    /// Offers a request to the handlers; the first that accepts takes the drag.
    bool dispatchRequest(UIA::DragDropRequestEventData* data);

protected:
    std::vector<std::shared_ptr<Handler>> m_requestHandlers;
    std::vector<std::shared_ptr<Handler>> m_formatHandlers;
    std::vector<std::shared_ptr<Handler>> m_endObservers;
    std::shared_ptr<Handler> m_pAcceptingHandler;
};

} // namespace Qor::PXL
