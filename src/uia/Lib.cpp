#include "uia/Lib.h"

#include "uia/AsyncEventTargetImpl.h"
#include "uia/CursorManager.h"
#include "uia/Keys.h"

#include "platform/keyboard/KeyLayout.h"

namespace Qor::UIA {

bool Lib::s_bInit = false;

bool Lib::init()
{
    try {
        DETAIL::Keys::init();
        // A layout the display follows (the X server's) builds the tables again when it changes.
        platform::keyboard::setKeyLayoutChangedHandler([] {
            DETAIL::Keys::deInit();
            DETAIL::Keys::init();
        });
        if (!CursorManager::isInited())
            CursorManager::init();
        AsyncEventTargetImpl::init(false);
    } catch (...) {
        deInit();
        return false;
    }
    s_bInit = true;
    return true;
}

void Lib::deInit()
{
    AsyncEventTargetImpl::deInit();
    CursorManager::deInit();
    platform::keyboard::setKeyLayoutChangedHandler({});
    DETAIL::Keys::deInit();
    s_bInit = false;
}

} // namespace Qor::UIA
