#include "uia/Lib.h"

#include "uia/AsyncEventTargetImpl.h"
#include "uia/CursorManager.h"
#include "uia/Keys.h"

namespace Qor::UIA {

bool Lib::s_bInit = false;

bool Lib::init()
{
    try {
        DETAIL::Keys::init();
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
    DETAIL::Keys::deInit();
    s_bInit = false;
}

} // namespace Qor::UIA
