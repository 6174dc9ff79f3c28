#pragma once

#include "platform/iokit/UsbTypes.h"

#include <string>

namespace Qor::HDK2 {

/// Says why a keyboard that is plugged in cannot be used: the system did not let this user
/// open it. Without the udev rule that is what every Linux user meets first, and the wizard
/// alone would only say that no keyboard is connected.
class OpenDeniedReport {
public:
    /// The rule the build makes from packaging/udev, as it is installed.
    static constexpr const char* s_udevRuleName = "70-vessa-keyboard.rules";

    /// The report on the device with these identifiers: which keyboard was found, that it could
    /// not be opened for lack of permission, and the rule that grants it.
    [[nodiscard]] static std::string text(const platform::iokit::DeviceIds& ids);
    /// Writes the report to standard error and to the system log.
    static void report(const platform::iokit::DeviceIds& ids);
};

} // namespace Qor::HDK2
