#pragma once

namespace Qor::GP {

/// Whether the process runs elevated (real and effective user 0).
class Authentication {
public:
    /// True on the first call, false when already initialised.
    static bool init();
    static void deInit();

    static bool s_bInited;
    static bool s_bProcessElevated;
    /// An authorization reference; the program never creates one.
    static void* s_pInterface;
};

} // namespace Qor::GP
