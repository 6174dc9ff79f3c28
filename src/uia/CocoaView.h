#pragma once

#include "platform/appkit/PasteboardDraggingItem.h"
#include "platform/foundation/NSGeometry.h"
#include "platform/objc/Types.h"
#include "uia/DragDropSupport.h"

#include <cstdint>
#include <vector>

namespace Qor::UIA::COCOA {

class WindowImplBase;

/// The one view of every window: it turns what AppKit delivers to a view and to a window
/// delegate into the window's numbered events, through its platform part's sendEvent.
class View {
public:
    /// The last view that got a mouse button, move or drag event, and where.
    struct DragViewData {
        platform::objc::id view = nullptr;  ///< retained while recorded
        platform::objc::id event = nullptr; ///< retained while recorded
        double x = 0, y = 0;                ///< in that view, top-left origin
        std::uint64_t operationMask = 0;
        std::uint32_t operationCount = 0;
    };

    /// The run-time class ("QorCocoaView").
    static platform::objc::Class viewClass();
    /// A new view of the platform part with that size; the caller owns it. Null on failure.
    static platform::objc::id createWithImplAndSize(WindowImplBase* impl, const platform::foundation::NSSize& size);
    /// The view forgets its platform part and ignores everything from then on.
    static void detachImpl(platform::objc::id view);
    static WindowImplBase* impl(platform::objc::id view);
    static bool getDragViewData(DragViewData*& data);
    /// Begins a drag of the items out of the record's view, as the record's mouse event,
    /// allowing `effects` (drop-effect bits), under the image (null: a small outline). False
    /// when the platform begins no drag.
    static bool beginDrag(DragViewData& record, const std::vector<platform::appkit::PasteboardDraggingItem>& items,
                          std::uint32_t effects, const DragDropSupport::DragImage* image);

    /// For tests: a failing view creation.
    static void failNextCreationForTests();
};

} // namespace Qor::UIA::COCOA
