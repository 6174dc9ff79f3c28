#include "updater/FirmwareUpdaterApp.h"

#include "gp/External.h"
#include "gp/Message.h"
#include "platform/appkit/Application.h"
#include "pxl/StyleSheetManager.h"
#include "pxl/Window.h"
#include "uia/ApplicationInstanceSingleton.h"
#include "uia/EventIds.h"
#include "uia/HMenu.h"
#include "uia/Window.h"
#include "updater/FirmwareUpdaterConfig.h"
#include "updater/UpdateWizardMainWidget.h"

#include <cstdio>
#include <memory>

namespace Qor {
namespace {

using MainWindow = PXL::Window<UIA::StandaloneWindow>;

constexpr const char* kStyleSheetName = "FirmwareUpdaterStyles.txt";
constexpr const char* kMainWidgetId = "FirmwareUpdaterMainWidget";
/// Read by nothing; part of the updater's creation record all the same.
constexpr std::uint8_t kCreateFlagUnread = 0x4;

void installMenus(UIA::Application& app)
{
    UIA::HMenuBar menuBar;
    menuBar.create();
    UIA::HPopupMenu help;
    help.create(1);
    help.insertCommandAt(-1, "Visit the Knowledge Base", FirmwareUpdaterApp::kCommandKnowledgeBase, 0, 0);
    help.insertCommandAt(-1, "Visit Tarvil on the web", FirmwareUpdaterApp::kCommandWebSite, 0, 0);
    menuBar.insertSubMenuAt(-1, "&Help", help);
    app.setMenu(menuBar);
}

/// A message box, or standard error without a display.
void reportUnusableSkin(const std::string& file, const std::string& reason)
{
    const std::string text = "The updater's skin cannot be used. Its style sheet " + file + ": " + reason + ".";
    static_cast<void>(GP::Message::show(text, GP::Message::eOK, GP::Message::eButtonOK, GP::Message::eIconError, nullptr));
}

UIA::WindowBase::CreateData mainWindowData(const std::string& title)
{
    UIA::WindowBase::CreateData data;
    data.setTitle(title.c_str());
    data.style = UIA::kWindowStyle::FixedSize;
    data.flags |= UIA::WindowBase::CreateData::kSizeGiven | kCreateFlagUnread;
    data.rect = GP::Rect{0, 0, FirmwareUpdaterApp::kWindowWidth, FirmwareUpdaterApp::kWindowHeight};
    return data;
}

} // namespace

FirmwareUpdaterApp::FirmwareUpdaterApp(const FirmwareUpdaterConfig& config) : m_config(config) {}

FirmwareUpdaterApp::~FirmwareUpdaterApp() = default;

bool FirmwareUpdaterApp::init()
{
    setApplicationTitle(m_config.title.c_str());
    if (!UIA::Application::init())
        return false;
    if (UIA::ApplicationInstanceSingleton::hasConflictingInstance(m_config.instanceId,
                                                                  UIA::ApplicationInstanceSingleton::eModeDefault)) {
        std::fprintf(stderr, "%s: another instance is already running for this user\n", m_config.appName.c_str());
        return false;
    }
    // A window in the built-in look is grey on grey, with no readable button: a skin that
    // cannot be used ends the program here, before the window and before any keyboard is asked.
    if (PXL::StyleSheetManager* sheets = PXL::StyleSheetManager::get()) {
        if (const auto failure = sheets->loadDefault(kStyleSheetName)) {
            reportUnusableSkin(failure->file, failure->reason);
            platform::appkit::Application::setExitStatus(1);
            return false;
        }
    }
    installMenus(*this);

    auto wizard = std::make_shared<UpdateWizardMainWidget>(
        m_config.deviceName, m_config.productCode, m_config.secondaryProductCode, m_config.appName, m_config.title,
        m_config.copyright, m_config.version, m_config.contributors1, m_config.contributors2, m_config.contributors3,
        m_config.contributors4, m_config.contributors5);
    m_aboutAction = [wizard] { wizard->showAbout(); };
    // The first search runs before the window exists, so the first page shown is its result.
    wizard->run(m_config.connectInNormalMode, m_config.resetIntoUpdateMode, m_config.connectInUpdateMode,
                m_config.performUpdate, m_config.getDeviceInfo);

    auto window = std::make_unique<MainWindow>();
    window->setAutoDelete(true);
    window->setRoot(wizard, kMainWidgetId);
    if (!window->create(mainWindowData(m_config.windowTitle))) {
        std::fprintf(stderr, "%s: the main window could not be made\n", m_config.appName.c_str());
        platform::appkit::Application::setExitStatus(1);
        return false;
    }
    window->setWindowIcon(getModuleOwner(), 1);
    window->show(true);
    // From here the window frees itself when its OS window goes away.
    static_cast<void>(window.release());
    return true;
}

void FirmwareUpdaterApp::deInit(bool initResult)
{
    UIA::Application::deInit(initResult);
}

void FirmwareUpdaterApp::onQuitDuringUpdate()
{
    // Confirmed before: the quit is under way and waits for the worker.
    if (isQuitRequested())
        return;
    const GP::Message::eButton answer = GP::Message::show(kQuitQuestion, GP::Message::eYesNo, GP::Message::eButtonNo,
                                                          GP::Message::eIconQuestion, nullptr);
    // Only a clear Yes may cut into an update; any other answer, a failed alert too, keeps
    // the program running.
    if (answer != GP::Message::eButtonYes)
        return;
    m_config.applicationCloseRequest();
    // The quit goes on without closing anything now: the windows stay up until the worker
    // has ended (the application delegate waits for it).
    postQuit();
}

bool FirmwareUpdaterApp::onEvent(std::uint32_t id, UIA::EventData* data)
{
    if (id == UIA::kEventAppMayQuit) {
        if (!m_config.isUpdateRunning())
            return UIA::Application::onEvent(id, data);
        onQuitDuringUpdate();
        if (data)
            static_cast<UIA::QueryEventData*>(data)->answer = false;
        return true;
    }
    if (id == UIA::kEventCommand && data) {
        switch (static_cast<UIA::CommandEventData*>(data)->command) {
        case kCommandKnowledgeBase:
            static_cast<void>(UIA::External::openURL(kKnowledgeBaseURL));
            return true;
        case kCommandWebSite:
            static_cast<void>(UIA::External::openURL(kWebSiteURL));
            return true;
        case kCommandAbout:
            m_aboutAction();
            return true;
        default:
            break;
        }
    }
    return UIA::Application::onEvent(id, data);
}

} // namespace Qor
