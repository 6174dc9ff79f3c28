#include "updater/VessaUpdaterAppModule.h"

#include "gp/Lib.h"
#include "hardware/VessaUpdaterUpgradeLogic.h"
#include "pxl/Lib.h"
#include "uia/Lib.h"
#include "updater/FirmwareUpdaterApp.h"
#include "updater/FirmwareUpdaterConfig.h"

namespace Qor {

VessaUpdaterAppModule* VessaUpdaterAppModule::s_pAssertionWaiter = nullptr;

VessaUpdaterAppModule::VessaUpdaterAppModule() = default;

VessaUpdaterAppModule::~VessaUpdaterAppModule()
{
    restoreTerminationHandler();
    // The application holds a reference to the configuration: it goes first.
    destroyApplication();
    freeLogicAndConfig();
}

std::unique_ptr<FirmwareUpdaterConfig> VessaUpdaterAppModule::makeConfig(VessaUpdaterUpgradeLogic& logic)
{
    VessaUpdaterUpgradeLogic* const pLogic = &logic;
    return std::make_unique<FirmwareUpdaterConfig>(
        "VESSA-SERIES Keyboard", "Vessa", "Vessa", "Vessa Firmware Updater", kProgramTitle, "\u00A9 2026",
        FirmwareUpdaterConfig::s_defaultVersion, "Engine team, Firmware team", "Interface team, Skin team",
        "Test team, Build team", "Documentation team, Support team", "",
        kInstanceId, [pLogic] { return pLogic->connectInNormalMode(); },
        [pLogic] { return pLogic->resetIntoUpdateMode(); }, [pLogic] { return pLogic->connectInUpdateMode(); },
        [pLogic](UpdateResult& result) { return pLogic->performUpdate(result); },
        [pLogic](HDK2::USBDeviceInfo& info, std::string& installed, std::string& updaterVersion,
                 bool& updateAvailable) { pLogic->getDeviceInfo(info, installed, updaterVersion, updateAvailable); },
        [pLogic] { return pLogic->isUpdateRunning(); },
        [pLogic](PXL::Window<UIA::StandaloneWindow>* window) { pLogic->createDebugWindow(window); },
        [pLogic] { pLogic->applicationCloseRequest(); });
}

bool VessaUpdaterAppModule::init()
{
    static_cast<void>(GP::Lib::init(GP::FileTypeMacMagic(kSignature), kProgramTitle));
    static_cast<void>(UIA::Lib::init());
    static_cast<void>(PXL::Lib::init());
    PXL::Lib::setSearchSkinDirectory(true);

    // A failed assertion ends the process without static destructors, but a keyboard must
    // not be left half-written by it: the worker finishes its road first.
    if (s_pAssertionWaiter == nullptr) {
        m_previousTerminationHandler = GP::Assertion::s_TerminationHandler;
        GP::Assertion::s_TerminationHandler = &VessaUpdaterAppModule::onAssertionTermination;
        s_pAssertionWaiter = this;
    }

    m_pConfig.reset(); // its callbacks point at the logic replaced next
    m_pUpgradeLogic = std::make_unique<VessaUpdaterUpgradeLogic>();
    m_pConfig = makeConfig(*m_pUpgradeLogic);

    auto app = std::make_unique<FirmwareUpdaterApp>(*m_pConfig);
    const bool started = attachApplication(app.get());
    // Attached, the module owns it, whether or not it started.
    if (getApplication() == app.get())
        static_cast<void>(app.release());
    return started;
}

void VessaUpdaterAppModule::deInit(bool)
{
    // The worker drives the logic and writes into the wizard: neither may go before it ends.
    waitForUpdateWorker();
    restoreTerminationHandler();
    destroyApplication();
    freeLogicAndConfig();
    PXL::Lib::deInit();
    UIA::Lib::deInit();
    GP::Lib::deInit();
}

bool VessaUpdaterAppModule::isUpdateWorkerRunning() const
{
    return m_pUpgradeLogic && m_pUpgradeLogic->isWorkerRunning();
}

void VessaUpdaterAppModule::requestUpdateStop()
{
    if (m_pConfig)
        m_pConfig->applicationCloseRequest();
}

bool VessaUpdaterAppModule::wasKeyboardUpdated() const
{
    return m_pUpgradeLogic && m_pUpgradeLogic->wasKeyboardUpdated();
}

void VessaUpdaterAppModule::waitForUpdateWorker()
{
    // Its remaining work after a close request is bounded (the rest of the download, the
    // manifestation, the return to normal mode and the keyboard's time to come back), so the
    // wait is too.
    while (m_pUpgradeLogic && m_pUpgradeLogic->isUpdateRunning()) {
    }
}

void VessaUpdaterAppModule::restoreTerminationHandler()
{
    if (s_pAssertionWaiter != this)
        return;
    GP::Assertion::s_TerminationHandler = m_previousTerminationHandler;
    m_previousTerminationHandler = nullptr;
    s_pAssertionWaiter = nullptr;
}

void VessaUpdaterAppModule::onAssertionTermination()
{
    VessaUpdaterAppModule* const module = s_pAssertionWaiter;
    if (module == nullptr)
        return;
    // The worker cannot wait for itself: failing there, the process ends at once.
    if (!VessaUpdaterUpgradeLogic::isOnWorkerThread())
        module->waitForUpdateWorker();
    if (module->m_previousTerminationHandler != nullptr)
        module->m_previousTerminationHandler();
}

void VessaUpdaterAppModule::freeLogicAndConfig()
{
    m_pConfig.reset();
    m_pUpgradeLogic.reset();
}

} // namespace Qor
