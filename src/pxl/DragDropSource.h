#pragma once

#include "uia/DropSource.h"

#include <functional>

namespace Qor::UIA {
struct MouseEventData;
}

namespace Qor::PXL {

class Pane;

/// The drag side of every widget. Without a `canDragStart` predicate no drag ever starts.
class DragDropSource : public UIA::DropSource {
public:
    DragDropSource() = default;
    ~DragDropSource() override;

    [[nodiscard]] bool canDragStart(const GP::Point& pos) const override;

    /// Maps the pane's widget mouse ids onto the detector; non-zero when the event was consumed.
    std::int32_t handleDragDropSourceMouse(std::uint32_t id, UIA::MouseEventData* data, Pane* pane);

    std::function<void(UIA::MouseEventData*)> m_onDragStart;
    std::function<bool(const GP::Point&)> m_canDragStart;
};

} // namespace Qor::PXL
