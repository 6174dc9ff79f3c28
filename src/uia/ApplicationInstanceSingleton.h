#pragma once

#include <cstdint>
#include <string>

namespace Qor::UIA {

/// Whether another instance of this program already runs for this user.
class ApplicationInstanceSingleton {
public:
    enum Mode : std::int32_t {
        eModeDefault = 0,
    };

    /// False for an empty name. Otherwise the first instance takes a per-user lock named
    /// after the bundle's identifier (without a bundle, after `name`) and keeps it while it
    /// runs; true when another instance holds it. When no folder can hold the lock, says so
    /// on standard error and answers false.
    static bool hasConflictingInstance(const std::string& name, Mode mode);
};

} // namespace Qor::UIA
