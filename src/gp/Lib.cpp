#include "gp/Lib.h"

#include "gp/Application.h"
#include "gp/Assertion.h"
#include "gp/Authentication.h"
#include "gp/DebugTrace.h"
#include "gp/DeviceNotification.h"
#include "gp/GetTextLoader.h"
#include "gp/Registry.h"
#include "gp/SystemInfo.h"
#include "gp/VolumeManager.h"

namespace Qor::GP {

bool Lib::s_bInitialized = false;
bool Lib::s_bInitializeDeviceNotifications = true;

bool Lib::init(FileTypeMacMagic signature, const char* appName)
{
    if (s_bInitialized)
        Assertion::DoFail("../sources/libs/qorlibs/gp/src/Common/Init_GP", 56, nullptr);

    Application::setSignature(signature);
    if (appName != nullptr)
        Application::setName(appName);
    Assertion::setSilent(false);

    try {
        SystemInfo::init();
        FileTypeManager::init();
        if (s_bInitializeDeviceNotifications && !DeviceNotification::init()) {
            deInit();
            return false;
        }
        VolumeManager::init();
    } catch (...) {
        deInit();
        return false;
    }

    Authentication::init();
    s_bInitialized = true;
    return true;
}

void Lib::deInit()
{
    Registry::deInit();
    FileTypeManager::deInit();
    VolumeManager::deInit();
    DeviceNotification::deInit();
    Authentication::deInit();
    SystemInfo::deInit();
    Assertion::setSilent(true);
    DebugTrace::clearGroupFilter();
    s_bInitialized = false;
}

void Lib::initLocale(const char* code) { GetTextLoader::initLocale(code); }

} // namespace Qor::GP
