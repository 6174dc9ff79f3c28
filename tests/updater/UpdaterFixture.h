#pragma once

// The whole updater, headless, on the manual clock and the simulated keyboard: the module,
// the application delegate and NSApp as the program makes them, started from a folder with a
// small skin of its own.

#include "platform/appkit/AppKitFixture.h"
#include "support/EngineRoad.h"
#include "support/RequestLetters.h"
#include "support/ScopedCurrentDirectory.h"
#include "support/ScopedEnv.h"
#include "support/ScopedHooks.h"
#include "support/TempDir.h"

#include "gp/Lib.h"
#include "platform/appkit/Menu.h"
#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/sim/SimBus.h"
#include "uia/Application.h"
#include "uia/EventData.h"
#include "uia/EventIds.h"
#include "uia/InstanceLock.h"
#include "pxl/Window.h"
#include "uia/Window.h"
#include "updater/UpdateWizardMainWidget.h"
#include "updater/CocoaAppDelegate.h"
#include "updater/VessaUpdaterAppModule.h"

#include "hardware/VessaUpdaterUpgradeLogic.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace updater_test {

namespace appkit = platform::appkit;
namespace iokit = platform::iokit;
namespace objc = platform::objc;
using namespace std::chrono_literals;

constexpr std::int32_t kQuit = 0x71756974;

class UpdaterTest : public appkit_test::AppKitTest {
protected:
    void SetUp() override
    {
        AppKitTest::SetUp();
        m_alerts->setQuiet(true);
        writeSkinSheet("* { foreground-color: rgb(0, 0, 0); }\n");
        m_workFolderScope.emplace(m_workFolder.path());
        m_module.emplace();
        m_delegate = objc::StrongRef::adopt(
            objc::send<objc::id>(objc::alloc(Qor::COCOA::appDelegateClass()), objc::selector("init")));
    }
    void TearDown() override
    {
        // A worker held by a test must be able to end before the logic is freed.
        if (m_pKeyboard)
            m_pKeyboard->statusGate().open();
        m_clock.setHold(false);
        if (Qor::COCOA::isInitialized(m_delegate.get()))
            send("applicationWillTerminate:");
        m_module.reset();
        m_delegate = {};
        Qor::UIA::DETAIL::InstanceLock::releaseAllForTests();
        m_workFolderScope.reset();
        AppKitTest::TearDown();
    }

    /// The sheet of the skin in the working folder, which the updater takes at start-up.
    [[nodiscard]] boost::filesystem::path skinSheet() const
    {
        return m_workFolder.path() / "skin" / "stylesheets" / "FirmwareUpdaterStyles.txt";
    }
    void writeSkinSheet(const std::string& text) const { m_workFolder.write("skin/stylesheets/FirmwareUpdaterStyles.txt", text); }

    /// A keyboard of model 49 at 0.4.0: an update is offered. `holdAtBlock` keeps the
    /// download waiting at that block until the test opens the keyboard's status gate.
    void attachKeyboard(std::optional<std::uint32_t> holdAtBlock = std::nullopt)
    {
        iokit::SimKeyboardSetup setup = testing_support::keyboardExpectingBuiltIn();
        setup.busyPolls = 1;
        setup.pollTimeoutMs = 20;
        setup.holdStatusAtBlock = holdAtBlock;
        m_expectedImage = setup.expectedImage;
        m_pKeyboard = m_bus->keyboardOf(m_bus->attach(setup));
    }

    void send(const char* notice) { objc::send<void>(m_delegate.get(), objc::selector(notice), appkit::Application::nsApp()); }
    /// What run does first: the module starts on the will-finish-launching notice.
    void launch()
    {
        send("applicationWillFinishLaunching:");
        if (Qor::COCOA::isInitialized(m_delegate.get()))
            send("applicationDidFinishLaunching:");
        pump();
    }

    Qor::UIA::Application* app() const { return Qor::UIA::Application::getApplication(); }
    Qor::VessaUpdaterUpgradeLogic& logic() const { return *m_module->getUpgradeLogic(); }
    bool isRunning() const { return Qor::COCOA::isInitialized(m_delegate.get()); }

    /// The windows the display shows now.
    std::vector<const appkit::HeadlessBackend::tWindow*> shownWindows()
    {
        std::vector<const appkit::HeadlessBackend::tWindow*> shown;
        for (const auto& [number, window] : display().windows())
            if (!window.bDestroyed && window.bVisible)
                shown.push_back(&window);
        return shown;
    }
    platform::foundation::NSInteger mainWindowNumber()
    {
        for (const auto& [number, window] : display().windows())
            if (!window.bDestroyed)
                return number;
        return 0;
    }

    /// The Quit item, Ctrl+Q and the terminate request all send this to the application.
    void quitCommand()
    {
        Qor::UIA::CommandEventData quit;
        quit.command = kQuit;
        app()->sendEvent(Qor::UIA::kEventCommand, &quit);
    }

    /// The main window's wizard; null without one.
    Qor::UpdateWizardMainWidget* wizard() const
    {
        auto* window = app() ? dynamic_cast<Qor::PXL::Window<Qor::UIA::StandaloneWindow>*>(app()->getMainWindow())
                             : nullptr;
        return window ? dynamic_cast<Qor::UpdateWizardMainWidget*>(window->getRoot().get()) : nullptr;
    }

    /// UPDATE on page 2: the keyboard goes into update mode and the worker starts (page 3).
    /// An unheld worker may already have finished its road by the time this returns.
    void startUpdate()
    {
        ASSERT_NE(wizard(), nullptr);
        ASSERT_EQ(wizard()->getState(), Qor::UpdateWizardMainWidget::UpdateAvailable);
        wizard()->onAction();
        ASSERT_EQ(wizard()->getState(), Qor::UpdateWizardMainWidget::Updating);
    }

    /// Serves the run loop with time going on until `done` or the process would have ended;
    /// the worker runs meanwhile on its own thread.
    template <typename Done>
    bool serveUntil(Done done, int passes = 20000)
    {
        for (int i = 0; i < passes && !done(); ++i) {
            m_clock.advance(10ms);
            pump();
            std::this_thread::yield();
        }
        return done();
    }

    testing_support::QuietAlerts m_alerts;
    std::vector<std::vector<std::string>> m_launches;
    testing_support::ScopedLauncher m_launcher{[this](const std::vector<std::string>& argv) {
        m_launches.push_back(argv);
        return true;
    }};
    testing_support::TempDir m_workFolder;
    std::optional<testing_support::ScopedCurrentDirectory> m_workFolderScope;
    testing_support::TempDir m_runtime;
    testing_support::ScopedEnv m_runtimeEnv{"XDG_RUNTIME_DIR", m_runtime.path().string()};
    std::shared_ptr<iokit::SimBus> m_bus = iokit::SimBus::create();
    iokit::ScopedUsbBackend m_usb{m_bus};
    std::shared_ptr<iokit::SimKeyboard> m_pKeyboard;
    std::vector<std::uint8_t> m_expectedImage;
    std::optional<Qor::VessaUpdaterAppModule> m_module;
    objc::StrongRef m_delegate;
};

} // namespace updater_test
