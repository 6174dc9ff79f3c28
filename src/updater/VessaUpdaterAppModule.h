#pragma once

#include "gp/Assertion.h"
#include "uia/AppModule.h"

#include <cstdint>
#include <memory>

namespace Qor {

struct FirmwareUpdaterConfig;
class VessaUpdaterUpgradeLogic;

/// The updater's module: the one place where the platform core, the UI layer and the widget
/// library are started and stopped, where the update logic and its configuration are made,
/// and where the updater application is attached. Main thread.
class VessaUpdaterAppModule : public UIA::AppModule {
public:
    static constexpr const char* kProgramTitle = "VESSA FIRMWARE UPDATER";
    static constexpr std::uint32_t kSignature = 0x51565353; // 'QVSS'
    /// Only its emptiness matters: not empty, a second instance is refused.
    static constexpr const char* kInstanceId = "VessaUpdater-4C7D2E19-A836-4B5F-9D02-6E1F8B3C7A54";

    VessaUpdaterAppModule();
    /// Destroys an application still attached, then the configuration, then the logic.
    ~VessaUpdaterAppModule() override;

    /// Starts the libraries (their results are not checked), makes the logic and the
    /// configuration, and answers whether the updater application started. Until deInit, a
    /// failed assertion waits for a running update worker before the process ends.
    bool init() override;
    /// Waits for a running update worker, then frees the application, the configuration and
    /// the logic, and stops the libraries.
    void deInit(bool initResult) override;

    /// Whether an update worker still runs; never waits.
    [[nodiscard]] bool isUpdateWorkerRunning() const;
    /// As after "Yes" to the quit question: a running update is asked to stop at the end of
    /// its road (waits up to 500 ms first).
    void requestUpdateStop();
    /// Whether the last update wrote the keyboard and sent it back to normal mode.
    [[nodiscard]] bool wasKeyboardUpdated() const;
    /// Null before init and after deInit.
    [[nodiscard]] const FirmwareUpdaterConfig* getConfig() const { return m_pConfig.get(); }
    [[nodiscard]] VessaUpdaterUpgradeLogic* getUpgradeLogic() const { return m_pUpgradeLogic.get(); }

    /// The configuration the module builds, its callbacks bound to `logic`.
    [[nodiscard]] static std::unique_ptr<FirmwareUpdaterConfig> makeConfig(VessaUpdaterUpgradeLogic& logic);

private:
    void freeLogicAndConfig();
    /// Returns once no update worker runs; the worker's remaining road is bounded.
    void waitForUpdateWorker();
    void restoreTerminationHandler();
    static void onAssertionTermination();

    /// The module whose worker a failed assertion waits for; one at a time.
    static VessaUpdaterAppModule* s_pAssertionWaiter;
    GP::Assertion::Handler m_previousTerminationHandler = nullptr;

    std::unique_ptr<VessaUpdaterUpgradeLogic> m_pUpgradeLogic;
    std::unique_ptr<FirmwareUpdaterConfig> m_pConfig;
};

} // namespace Qor
