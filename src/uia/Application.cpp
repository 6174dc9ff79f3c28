/*
 * Routes application-wide events and runs the quit sequence. sendEvent passes each event through
 * onWndEvent, where commands try the main window before onEvent, and a quit accepted during that
 * call is followed by a posted terminate command. A Link object installed for the application's
 * lifetime lets windows and display services reach it. The window list is a process-wide static,
 * so the static window calls work with or without an application. Timers and main-thread calls go
 * to ImplApplication.
 */
#include "uia/Application.h"

#include "platform/appkit/Application.h"
#include "uia/AppModule.h"
#include "uia/ApplicationLink.h"
#include "uia/CocoaMenu.h"
#include "uia/DisplayManager.h"
#include "uia/IDragDropDelegate.h"
#include "uia/EventIds.h"
#include "uia/ImplApplication.h"
#include "uia/Window.h"

#include <algorithm>

namespace Qor::UIA {
namespace {

constexpr std::int32_t kCommandQuit = 0x71756974; // 'quit'

std::vector<Window*>& windowList()
{
    static std::vector<Window*> s_windows;
    return s_windows;
}

/// What windows and display services reach the application through.
class Link final : public DETAIL::ApplicationLink {
public:
    // Link installs itself and keeps the previous link, which its destructor puts back, so links
    // nest in construction order.
    explicit Link(Application& app) : m_app(app) { m_pPrevious = install(this); }
    ~Link() override { install(m_pPrevious); }
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    bool sendEvent(std::uint32_t id, EventData* data) override { return m_app.sendEvent(id, data); }
    bool sendWndEvent(std::uint32_t id, EventData* data, WindowBase* window) override
    {
        return m_app.sendWndEvent(id, data, {window});
    }
    void postQuit() override { m_app.postQuit(); }
    [[nodiscard]] bool isQuitRequested() const override { return m_app.isQuitRequested(); }
    void setMainWindow(MainWindow* window) override { m_app.setMainWindow(window); }
    [[nodiscard]] bool hasHighResolutionBacking() const override { return m_app.hasHighResolutionBacking(); }
    void addWindow(Window* window) override { Application::addWindow(window); }
    void removeWindow(Window* window) override { Application::removeWindow(window); }

private:
    Application& m_app;
    ApplicationLink* m_pPrevious = nullptr;
};

} // namespace

Application::Application()
    : m_pImpl(std::make_unique<DETAIL::ImplApplication>(*this)), m_pLink(std::make_unique<Link>(*this))
{
    setDragDropDelegate(makeWindowingDragDropDelegate());
}

Application::~Application()
{
    // The menu bar lives on as the main menu; a late command must not reach this object.
    if (DETAIL::CocoaMenu::eventTarget(m_menuBar.getMenu()) == this)
        DETAIL::CocoaMenu::setEventTarget(m_menuBar.getMenu(), nullptr);
    // The link is removed before the implementation is destroyed, so nothing reaches this
    // application through it while it is torn down.
    m_pLink.reset();
    m_pImpl.reset();
}

Application* Application::getApplication()
{
    AppModule* module = AppModule::getCurrentModule();
    // The interface is the second base: a plain reinterpretation would point into it.
    return module ? dynamic_cast<Application*>(module->getApplication()) : nullptr;
}

bool Application::init()
{
    DisplayManager::init();
    return true;
}

void Application::deInit(bool)
{
    DisplayManager::deInit();
}

bool Application::sendEvent(std::uint32_t id, EventData* data)
{
    // Comparing the flag before and after means the terminate command is posted only by the call
    // that set it; a request made earlier is not posted again here.
    const bool wasQuitRequested = m_bQuitRequested;
    const bool handled = sendWndEvent(id, data, {m_pMainWindow});
    if (!wasQuitRequested && m_bQuitRequested)
        DETAIL::ImplApplication::postCommandExecuteEvent(static_cast<std::uint32_t>(kCommandQuit));
    return handled;
}

bool Application::sendWndEvent(std::uint32_t id, EventData* data, const WndEventExtra& extra)
{
    return onWndEvent(id, data, extra);
}

bool Application::onWndEvent(std::uint32_t id, EventData* data, const WndEventExtra& extra)
{
    // A window that answers true ends the routing, so the application's own handler never sees
    // that command.
    if (id >= kEventCommandFirst && id <= kEventCommandLast && extra.window) {
        if (extra.window->sendEvent(id, data))
            return true;
    }
    return onEvent(id, data);
}

bool Application::onEvent(std::uint32_t id, EventData* data)
{
    if (id == kEventCommand && data && static_cast<CommandEventData*>(data)->command == kCommandQuit) {
        QueryEventData mayQuit;
        // The query goes to this object's own handler. A refusal leaves the main window and the
        // flag untouched, and the command still counts as handled.
        onEvent(kEventAppMayQuit, &mayQuit);
        if (mayQuit.answer) {
            // The main window is forgotten so that no later command is routed to it.
            m_pMainWindow = nullptr;
            m_bQuitRequested = true;
        }
        return true;
    }
    return EventTarget::onEvent(id, data);
}

void Application::setMenu(const HMenuBar& menuBar)
{
    m_menuBar = menuBar;
    if (m_menuBar.getMenu())
        platform::appkit::Application::setMainMenu(m_menuBar.getMenu());
    // Shortcuts are added on top of the existing table, so an entry from an earlier menu bar stays
    // unless the same key is set again.
    for (const auto& [key, command] : HMenu::s_mapCommandShortcuts)
        m_acceleratorManager.add(key, command);
}

void Application::postQuit()
{
    m_bQuitRequested = true;
    DETAIL::ImplApplication::postCommandExecuteEvent(static_cast<std::uint32_t>(kCommandQuit));
}

void Application::executeOnMainThread(std::function<void()> fn)
{
    DETAIL::ImplApplication::executeOnMainThread(std::move(fn));
}

std::uint32_t Application::getMasterTimerTimeout() const
{
    return m_eventTimerManager.getMasterTimerTimeout();
}

void Application::setMasterTimerTimeout(std::uint32_t ms)
{
    m_eventTimerManager.setMasterTimerTimeout(ms);
}

TimerHandle Application::executeAfter(std::chrono::microseconds delay, std::function<void()> fn)
{
    return m_pImpl->executeAfter(delay, std::move(fn));
}

void Application::cancelTimer(TimerHandle handle)
{
    m_pImpl->cancelTimer(handle);
}

void Application::addWindow(Window* window)
{
    auto& windows = windowList();
    // Duplicates are ignored, so a window is listed at most once.
    if (std::find(windows.begin(), windows.end(), window) == windows.end())
        windows.push_back(window);
}

void Application::removeWindow(Window* window)
{
    auto& windows = windowList();
    if (const auto it = std::find(windows.begin(), windows.end(), window); it != windows.end())
        windows.erase(it);
    // Checked through the current module's application, so when there is none only the list
    // changes.
    if (Application* app = getApplication(); app && app->m_pMainWindow == window)
        app->m_pMainWindow = nullptr;
}

void Application::destroyAllWindows()
{
    if (Application* app = getApplication())
        app->m_pMainWindow = nullptr;
    auto& windows = windowList();
    while (!windows.empty()) {
        Window* window = windows.back();
        // Popped before destroy, so the loop moves on whether or not destroy removes the window
        // from the list itself.
        windows.pop_back();
        // Does nothing for a window whose OS window is already gone.
        window->destroy();
    }
}

const std::vector<Window*>& Application::getWindows()
{
    return windowList();
}

} // namespace Qor::UIA
