#pragma once

#include "platform/appkit/PasteboardWriting.h"
#include "platform/foundation/NSGeometry.h"

#include <memory>

namespace platform::appkit {

/// One dragged item: the writer that fills the drag's pasteboard, and its frame in the
/// dragging image (NSDraggingItem).
class PasteboardDraggingItem {
public:
    explicit PasteboardDraggingItem(std::shared_ptr<PasteboardWriting> writer) : m_pWriter(std::move(writer)) {}

    [[nodiscard]] const std::shared_ptr<PasteboardWriting>& item() const { return m_pWriter; }
    void setDraggingFrame(const foundation::NSRect& frame) { m_frame = frame; }
    [[nodiscard]] const foundation::NSRect& draggingFrame() const { return m_frame; }

private:
    std::shared_ptr<PasteboardWriting> m_pWriter;
    foundation::NSRect m_frame{};
};

} // namespace platform::appkit
