#pragma once

// Helpers of the tests that drive the update engine against a simulated keyboard.

#include "hardware/FirmwareTable.h"
#include "hardware/VessaUpdaterUpgradeLogic.h"
#include "platform/iokit/sim/SimKeyboardSetup.h"

#include <cstdint>
#include <string>

namespace testing_support {

/// A simulated keyboard that accepts only the built-in image of its model.
inline platform::iokit::SimKeyboardSetup keyboardExpectingBuiltIn(std::uint16_t productId = 0x1740)
{
    platform::iokit::SimKeyboardSetup setup;
    setup.productId = productId;
    const Qor::FW::DeviceFW* row = Qor::FW::findDeviceFW(productId);
    setup.expectedImage.assign(row->image, row->image + row->size);
    return setup;
}

/// Waits for the worker as the wizard's poll does; the manual clock makes its waits free.
inline void waitForWorker(Qor::VessaUpdaterUpgradeLogic& logic)
{
    while (logic.isUpdateRunning()) {
    }
}

/// The installed version text of the connected keyboard.
inline std::string installedVersion(Qor::VessaUpdaterUpgradeLogic& logic)
{
    Qor::HDK2::USBDeviceInfo info;
    std::string installed, updater;
    bool available = false;
    logic.getDeviceInfo(info, installed, updater, available);
    return installed;
}

} // namespace testing_support
