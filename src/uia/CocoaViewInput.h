#pragma once

#include "gp/ClassFactory.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/objc/Types.h"
#include "uia/CocoaView.h"

#include <cstdint>

namespace Qor::UIA::COCOA {

/// The key state of one view, owned by the view.
struct TextInputState {
    platform::objc::id currentKeyEvent = nullptr; ///< retained
    std::uint32_t keyCode = 0;
    bool textHandled = false;
    std::int32_t nesting = 0;
    platform::foundation::NotificationCenter::ObserverId frameObserver = 0;
};

TextInputState* textInputState(platform::objc::id view);

/// The process-wide record of the last mouse event of a view.
View::DragViewData& dragViewData();
/// A view being freed leaves the record.
void forgetDragView(platform::objc::id view);

/// Adds the mouse, key and text-input-client methods to the view class being built.
void addInputMethods(GP::OBJC::ClassFactory& factory);
/// Adds the drag destination and drag source methods (CocoaViewDrag.cpp).
void addDragMethods(GP::OBJC::ClassFactory& factory);

} // namespace Qor::UIA::COCOA
