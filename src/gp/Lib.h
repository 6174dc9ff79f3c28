#pragma once

#include "gp/FileTypeManager.h"

#include <functional>

namespace Qor::GP {

/// Starts and stops the platform core as a whole.
class Lib {
public:
    /// Starts system information, file types, device notifications and volumes, then the
    /// authentication state. A second start is a fatal assertion. When a step fails every step
    /// is undone and the result is false. `appName` may be null.
    static bool init(FileTypeMacMagic signature, const char* appName);
    /// Stops everything, each step harmless when its part was not started; assertions are
    /// silent from here on.
    static void deInit();
    /// Chooses the language of the platform core's texts; may run before init.
    static void initLocale(const char* code);

    /// For tests: told each time a part has been started or stopped, in that order.
    static void setStepObserver(std::function<void(const char* part, bool bStarted)> observer);

    static bool s_bInitialized;
    static bool s_bInitializeDeviceNotifications;
};

} // namespace Qor::GP
