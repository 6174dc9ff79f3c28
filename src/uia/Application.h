#pragma once

#include "uia/AcceleratorManager.h"
#include "uia/EventTarget.h"
#include "uia/EventTimerManager.h"
#include "uia/HMenu.h"
#include "uia/IApplication.h"
#include "uia/PowerManager.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qor::UIA {

class AppModule;
class MainWindow;
class Window;
class WindowBase;

namespace DETAIL {
class ApplicationLink;
class ImplApplication;
} // namespace DETAIL

/// The receiver of application-wide events: routes commands to the main window first, runs
/// the quit protocol with the platform application and keeps the process's window list.
/// One per process, attached to the current module. Main thread, except where said.
class Application : public EventTarget, public IApplication {
public:
    /// The window an event comes from; null when none.
    struct WndEventExtra {
        WindowBase* window = nullptr;
    };

    Application();
    ~Application() override;
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// The current module's application, or null.
    [[nodiscard]] static Application* getApplication();

    // --- EventTarget
    /// Routes the event with the main window as its window; when this call sets the quit
    /// flag, the platform application is asked to terminate on its next default-mode pass.
    bool sendEvent(std::uint32_t id, EventData* data) override;
    /// Answers 1200 'quit' by asking 10002 of itself; true whether or not the quit was refused.
    bool onEvent(std::uint32_t id, EventData* data) override;

    // --- IApplication
    /// Starts the display list; always true. Derived applications call it first.
    bool init() override;
    /// Stops the display list; harmless when it is not running.
    void deInit(bool initResult) override;
    /// Sets the quit flag and asks the platform application to terminate, without asking.
    void postQuit() override;
    /// Any thread.
    void executeOnMainThread(std::function<void()> fn) override;
    [[nodiscard]] virtual std::string getHostName() { return "Standalone"; }
    [[nodiscard]] virtual int getHostVersion() { return 0; }
    [[nodiscard]] virtual std::string getHostVersionString() { return {}; }
    [[nodiscard]] std::uint32_t getMasterTimerTimeout() const override;
    void setMasterTimerTimeout(std::uint32_t ms) override;
    /// Any thread; the call runs on the main thread.
    TimerHandle executeAfter(std::chrono::microseconds delay, std::function<void()> fn) override;
    /// Any thread; a call already running is not affected.
    void cancelTimer(TimerHandle handle) override;
    /// Commands 1200-1299 go to the window first; what it leaves goes to onEvent.
    virtual bool onWndEvent(std::uint32_t id, EventData* data, const WndEventExtra& extra);
    virtual void onSystemSleep() {}
    virtual void onSystemWake() {}
    void setModuleOwner(AppModule* module) override { m_pModuleOwner = module; }
    /// The platform run loop is run by main: -1.
    int run() override { return -1; }

    [[nodiscard]] AppModule* getModuleOwner() const { return m_pModuleOwner; }
    void setApplicationTitle(const char* title) { m_strTitle = title ? title : ""; }
    [[nodiscard]] const std::string& getApplicationTitle() const { return m_strTitle; }
    void setMainWindow(MainWindow* window) { m_pMainWindow = window; }
    /// Keeps the menu bar and installs it as the main menu; copies every menu shortcut into
    /// the accelerator table.
    void setMenu(const HMenuBar& menuBar);
    [[nodiscard]] const HMenuBar& getMenuBar() const { return m_menuBar; }
    [[nodiscard]] AcceleratorManager& getAcceleratorManager() { return m_acceleratorManager; }
    [[nodiscard]] MainWindow* getMainWindow() const { return m_pMainWindow; }
    [[nodiscard]] bool isQuitRequested() const { return m_bQuitRequested; }
    [[nodiscard]] bool hasHighResolutionBacking() const { return m_bHighResolutionBacking; }
    bool sendWndEvent(std::uint32_t id, EventData* data, const WndEventExtra& extra);
    [[nodiscard]] DETAIL::ImplApplication& impl() { return *m_pImpl; }

    /// Appends the window unless it is listed.
    static void addWindow(Window* window);
    /// Takes the window out of the list; when it is the application's main window, the
    /// application forgets it, so no command reaches a window that is gone.
    static void removeWindow(Window* window);
    /// Forgets the main window, then destroys the listed windows, the one added last first.
    static void destroyAllWindows();
    [[nodiscard]] static const std::vector<Window*>& getWindows();

private:
    std::unique_ptr<DETAIL::ImplApplication> m_pImpl;
    AppModule* m_pModuleOwner = nullptr;
    std::string m_strTitle;
    MainWindow* m_pMainWindow = nullptr; ///< not owned
    bool m_bQuitRequested = false;
    bool m_bHighResolutionBacking = false;
    PowerManager m_powerManager{[this] { onSystemSleep(); }, [this] { onSystemWake(); }};
    HMenuBar m_menuBar;
    AcceleratorManager m_acceleratorManager;
    EventTimerManager m_eventTimerManager;
    /// Installed for this object's lifetime, so windows reach it.
    std::unique_ptr<DETAIL::ApplicationLink> m_pLink;
};

} // namespace Qor::UIA
