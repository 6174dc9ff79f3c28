#pragma once

#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/PasteboardDraggingItem.h"
#include "platform/appkit/Types.h"

#include <memory>
#include <vector>

namespace platform::appkit {

/// NSDragOperation bits.
namespace DragOperation {
inline constexpr NSUInteger None = 0, Copy = 1, Link = 2, Generic = 4, Private = 8, Move = 16, Delete = 32;
} // namespace DragOperation

/// What a drag destination is told (NSDraggingInfo); the location is in window coordinates.
struct DraggingInfo {
    NSPoint draggingLocation;
    std::shared_ptr<Pasteboard> draggingPasteboard;
    NSUInteger draggingSourceOperationMask = 0;
};

/// The process's one running drag out of a view (NSDraggingSession). The source is told the
/// end through draggingSession:endedAtPoint:operation:; the drag's pasteboard is filled from
/// the items' writers when it begins. A display backend (or a test) ends it.
class DraggingSession {
public:
    /// beginDraggingSessionWithItems:event:source:. False, with nothing begun, when a drag is
    /// running already, there are no items, or an item gives no data.
    static bool begin(objc::id view, const std::vector<PasteboardDraggingItem>& items, objc::id event, objc::id source);
    [[nodiscard]] static bool isRunning();
    /// The running drag's pasteboard, or null.
    [[nodiscard]] static std::shared_ptr<Pasteboard> pasteboard();
    [[nodiscard]] static std::vector<PasteboardDraggingItem> items();
    [[nodiscard]] static NSInteger draggingFormation();
    static void setDraggingFormation(NSInteger formation);
    /// The source's draggingSession:sourceOperationMaskForDraggingContext: (0 without a drag).
    [[nodiscard]] static NSUInteger sourceOperationMask();
    /// Ends the running drag with `operation` (nothing without one).
    static void end(NSUInteger operation, NSPoint screenPoint = {});
    static void resetForTests();
};

} // namespace platform::appkit
