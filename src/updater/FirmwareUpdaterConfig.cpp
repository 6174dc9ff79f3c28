/*
 * Builds the updater's configuration by moving each argument into its member, then derives the two
 * values that are not passed in as they are. The window title is copied from the application name,
 * and the version comes from the module's bundle, with the given text kept only as the fallback.
 */
#include "updater/FirmwareUpdaterConfig.h"

#include "gp/CurrentBundle.h"
#include "uia/AppModule.h"

namespace Qor {

FirmwareUpdaterConfig::FirmwareUpdaterConfig(
    std::string deviceName, std::string productCode, std::string secondaryProductCode, std::string appName,
    std::string title, std::string copyright, std::string version, std::string contributors1,
    std::string contributors2, std::string contributors3, std::string contributors4, std::string contributors5,
    std::string instanceId, ConnectFunction connectInNormalMode, ConnectFunction resetIntoUpdateMode,
    ConnectFunction connectInUpdateMode, PerformUpdateFunction performUpdate, DeviceInfoFunction getDeviceInfo,
    ConnectFunction isUpdateRunning, DebugWindowFunction createDebugWindow,
    CloseRequestFunction applicationCloseRequest)
    : deviceName(std::move(deviceName)),
      productCode(std::move(productCode)),
      secondaryProductCode(std::move(secondaryProductCode)),
      appName(std::move(appName)),
      title(std::move(title)),
      copyright(std::move(copyright)),
      version(std::move(version)),
      contributors1(std::move(contributors1)),
      contributors2(std::move(contributors2)),
      contributors3(std::move(contributors3)),
      contributors4(std::move(contributors4)),
      contributors5(std::move(contributors5)),
      instanceId(std::move(instanceId)),
      connectInNormalMode(std::move(connectInNormalMode)),
      resetIntoUpdateMode(std::move(resetIntoUpdateMode)),
      connectInUpdateMode(std::move(connectInUpdateMode)),
      performUpdate(std::move(performUpdate)),
      getDeviceInfo(std::move(getDeviceInfo)),
      isUpdateRunning(std::move(isUpdateRunning)),
      createDebugWindow(std::move(createDebugWindow)),
      applicationCloseRequest(std::move(applicationCloseRequest))
{
    // Reads the member through this-> because the parameter of the same name was moved from in the
    // initializer list. The title is a separate copy, so later changes to appName do not reach it.
    windowTitle = std::string().append(this->appName);
    // The given version is moved in as the fallback, so it survives only when the bundle lookup
    // yields nothing.
    this->version = DETAIL::bundleVersionOr(GP::getCurrentDSOHandle(), std::move(this->version));
}

std::string DETAIL::bundleVersionOr(const platform::cf::Bundle* bundle, std::string fallback)
{
    // A fresh text: the lookup appends a placeholder to it when there is no version.
    std::string fromBundle;
    // Only a successful lookup returns fromBundle; on failure it may hold the placeholder, so it
    // is dropped.
    if (UIA::DETAIL::getVersionInfo(bundle, fromBundle))
        return fromBundle;
    // Reached on any failed lookup, a null bundle included, so the caller's text is shown
    // unchanged.
    return fallback;
}

} // namespace Qor
