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
namespace {

struct tStartStep {
    const char* part;
    bool (*start)(); // false: the start failed
};

struct tStopStep {
    const char* part;
    void (*stop)(); // harmless when the part is not running
};

// The parts in the order they start. Only the device notices answer false on failure; an
// exception fails any step.
constexpr tStartStep s_startSteps[] = {
    {"SystemInfo", [] { SystemInfo::init(); return true; }},
    {"FileTypeManager", [] { FileTypeManager::init(); return true; }},
    {"DeviceNotification", [] { return !Lib::s_bInitializeDeviceNotifications || DeviceNotification::init(); }},
    {"VolumeManager", [] { VolumeManager::init(); return true; }},
};

// Not the reverse of the start: the settings go first, the device notices after the volumes
// that listen to them.
constexpr tStopStep s_stopSteps[] = {
    {"Registry", [] { Registry::deInit(); }},
    {"FileTypeManager", &FileTypeManager::deInit},
    {"VolumeManager", &VolumeManager::deInit},
    {"DeviceNotification", &DeviceNotification::deInit},
    {"Authentication", &Authentication::deInit},
    {"SystemInfo", [] { SystemInfo::deInit(); }},
};

std::function<void(const char*, bool)>& stepObserver()
{
    // Never destroyed: the core may be stopped late in the exit.
    static auto& s_observer = *new std::function<void(const char*, bool)>;
    return s_observer;
}

void tellObserver(const char* part, bool bStarted)
{
    if (stepObserver())
        stepObserver()(part, bStarted);
}

} // namespace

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

    for (const tStartStep& step : s_startSteps) {
        bool started = false;
        try {
            started = step.start();
        } catch (...) {
        }
        if (!started) {
            deInit();
            return false;
        }
        tellObserver(step.part, true);
    }

    Authentication::init(); // already started is no failure
    tellObserver("Authentication", true);
    s_bInitialized = true;
    return true;
}

void Lib::deInit()
{
    for (const tStopStep& step : s_stopSteps) {
        step.stop();
        tellObserver(step.part, false);
    }
    Assertion::setSilent(true);
    DebugTrace::clearGroupFilter();
    s_bInitialized = false;
}

void Lib::initLocale(const char* code) { GetTextLoader::initLocale(code); }

void Lib::setStepObserver(std::function<void(const char* part, bool bStarted)> observer)
{
    stepObserver() = std::move(observer);
}

} // namespace Qor::GP
