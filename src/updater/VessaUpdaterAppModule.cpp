#include "updater/VessaUpdaterAppModule.h"

#include "gp/Lib.h"
#include "hardware/VessaUpdaterUpgradeLogic.h"
#include "pxl/Lib.h"
#include "uia/Lib.h"
#include "updater/FirmwareUpdaterApp.h"
#include "updater/FirmwareUpdaterConfig.h"

namespace Qor {

VessaUpdaterAppModule::VessaUpdaterAppModule() = default;

VessaUpdaterAppModule::~VessaUpdaterAppModule()
{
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
    // Its remaining work after a close request is bounded (the rest of the download, the
    // manifestation, the return to normal mode and the keyboard's time to come back), so the
    // wait is too.
    while (m_pUpgradeLogic && m_pUpgradeLogic->isUpdateRunning()) {
    }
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

void VessaUpdaterAppModule::freeLogicAndConfig()
{
    m_pConfig.reset();
    m_pUpgradeLogic.reset();
}

} // namespace Qor
