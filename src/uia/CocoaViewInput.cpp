#include "uia/CocoaViewInput.h"

#include "platform/objc/NSObject.h"

#include <utility>

namespace Qor::UIA::COCOA {

namespace objc = platform::objc;
using objc::id;

View::DragViewData& dragViewData()
{
    static View::DragViewData s_data;
    return s_data;
}

void forgetDragView(id view)
{
    View::DragViewData& d = dragViewData();
    if (d.view != view)
        return;
    objc::release(std::exchange(d.event, nullptr));
    d.view = nullptr;
}

void addInputMethods(GP::OBJC::ClassFactory&) {}

} // namespace Qor::UIA::COCOA
