#pragma once

#include "hardware/VessaUpdaterUpgradeLogic.h"

#include <cstdio>

namespace Qor {

/// The update engine's whole road once, printing each step: find a keyboard, report its
/// version, switch it into update mode, write the built-in image, check the keyboard afterwards.
class EngineDemo {
public:
    explicit EngineDemo(std::FILE* out) : m_out(out) {}

    /// The exit status: 0 only when the keyboard is back in normal mode at the built-in version.
    int run();

private:
    /// Searches once and prints what it found; false when nothing was found.
    bool report(VessaUpdaterUpgradeLogic& logic, const char* when);
    /// After the update: the keyboard is in normal mode at the built-in version.
    bool isUpdated(VessaUpdaterUpgradeLogic& logic);

    std::FILE* m_out = nullptr;
};

} // namespace Qor
