#pragma once

#include "hardware/USBDeviceInfo.h"
#include "hardware/VessaUpdaterUpgradeLogic.h"

#include <boost/function.hpp>

#include <memory>
#include <string>

namespace platform::cf {
class Bundle;
}
namespace Qor::UIA {
class StandaloneWindow;
}
namespace Qor::PXL {
template <class TBase>
class Window;
}

namespace Qor {

/// Everything product-specific the module hands to the updater application and the wizard:
/// the product's texts and the callbacks that are the user interface's only way to the update
/// logic. Built once and read by reference; the callbacks must not outlive what they call.
struct FirmwareUpdaterConfig {
    using ConnectFunction = boost::function<bool()>;
    using PerformUpdateFunction = boost::function<bool(UpdateResult&)>;
    using DeviceInfoFunction = boost::function<void(HDK2::USBDeviceInfo&, std::string& installed,
                                                    std::string& updaterVersion, bool& updateAvailable)>;
    using DebugWindowFunction = boost::function<void(PXL::Window<UIA::StandaloneWindow>*)>;
    using CloseRequestFunction = boost::function<void()>;

    /// The version shown when the bundle has none.
    static constexpr const char* s_defaultVersion = "1.4.0 (R271)";

    /// `windowTitle` is a copy of `appName`; `version` is replaced by the bundle's version when
    /// the bundle has one.
    FirmwareUpdaterConfig(std::string deviceName, std::string productCode, std::string secondaryProductCode,
                          std::string appName, std::string title, std::string copyright, std::string version,
                          std::string contributors1, std::string contributors2, std::string contributors3,
                          std::string contributors4, std::string contributors5, std::string instanceId,
                          ConnectFunction connectInNormalMode, ConnectFunction resetIntoUpdateMode,
                          ConnectFunction connectInUpdateMode, PerformUpdateFunction performUpdate,
                          DeviceInfoFunction getDeviceInfo, ConnectFunction isUpdateRunning,
                          DebugWindowFunction createDebugWindow, CloseRequestFunction applicationCloseRequest);

    std::string deviceName;
    std::string productCode;
    std::string secondaryProductCode;
    std::string appName;
    std::string title;
    std::string copyright;
    std::string version;
    std::string contributors1;
    std::string contributors2;
    std::string contributors3;
    std::string contributors4;
    std::string contributors5;
    std::string windowTitle;
    std::string instanceId;
    ConnectFunction connectInNormalMode;
    ConnectFunction resetIntoUpdateMode;
    ConnectFunction connectInUpdateMode;
    PerformUpdateFunction performUpdate;
    DeviceInfoFunction getDeviceInfo;
    ConnectFunction isUpdateRunning;
    DebugWindowFunction createDebugWindow;
    CloseRequestFunction applicationCloseRequest;
};

namespace DETAIL {
/// The bundle's version text (its short version, else its bundle version, cut before the first
/// comma); `fallback` when the bundle is null or has none.
[[nodiscard]] std::string bundleVersionOr(const platform::cf::Bundle* bundle, std::string fallback);
} // namespace DETAIL

} // namespace Qor
