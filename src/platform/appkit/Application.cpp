/*
 * Implements the NSApplication class on the runtime, and the static Application interface that
 * sends messages to it. The single instance lives in a process-wide record together with the exit
 * settings, the run-loop observer and a stack of autorelease pools. Per-instance data (delegate,
 * menus, run and termination flags, the modal stack) sits in a state ivar reached through state().
 * run installs the pass hooks and signal handling, announces launching, then keeps re-entering the
 * main run loop until terminated. terminate: asks the delegate's applicationShouldTerminate: and
 * then calls finishTermination, which tells the delegate and either exits or stops the loop. Modal
 * sessions nest on a stack driven by runModalForWindow and stopModalWithCode.
 */
#include "platform/appkit/Application.h"

#include "platform/appkit/ClassRegistry.h"
#include "platform/appkit/DisplayBackend.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/Menu.h"
#include "platform/appkit/ObjectState.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/WindowRegistry.h"
#include "platform/cf/RunLoop.h"
#include "platform/objc/ClassTable.h"
#include "platform/objc/NSObject.h"

#include <csignal>
#include <cstdlib>
#include <memory>
#include <utility>

#include <poll.h>
#include <pthread.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace platform::appkit {
namespace {

// One runModalForWindow session on the modal stack; stopModalWithCode sets code and bStopped.
struct tModal {
    objc::id window = nullptr;
    NSInteger code = 0;
    bool bStopped = false;
};

struct tApplicationState {
    static constexpr const char* kIvar = "_applicationState";
    objc::id delegate = nullptr;     // not retained
    objc::id mainMenu = nullptr;     // retained
    objc::id appleMenu = nullptr;    // retained
    objc::id servicesMenu = nullptr; // retained
    bool bRunning = false;
    // True only while appRun is inside RunLoop::run, so stop() is sent only when there is a run to
    // end.
    bool bInLoop = false;
    bool bTerminated = false;
    /// applicationWillTerminate: was sent: the application is over, later terminate: requests
    /// (one posted while it ended) do nothing, as they would in a process that has exited.
    bool bTerminationFinished = false;
    // Set while applicationShouldTerminate: runs, so a terminate: it triggers is ignored.
    bool bTerminating = false;
    // A Later reply is pending; terminate: is ignored until replyToApplicationShouldTerminate
    // clears this.
    bool bAwaitingReply = false;
    bool bActive = false;
    bool bHidden = false;
    // Set once, so a lost connection is handled a single time.
    bool bDisplayLost = false;
    std::vector<tModal> modals;
};

struct tProcess {
    objc::id app = nullptr; // NSApp, holds its reference
    bool bExitsOnTerminate = true;
    int nExitStatus = 0;
    cf::RunLoop::SourceId hooks = 0;
    // One pool per run loop pass, pushed and popped by the hooks of installRunLoopHooks.
    std::vector<std::unique_ptr<objc::AutoreleasePool>> pools;
};

tProcess& process()
{
    static tProcess s_process;
    return s_process;
}

tApplicationState& state()
{
    return DETAIL::stateOrBlank<tApplicationState>(process().app);
}

void tellDelegate(const char* name)
{
    objc::id delegate = state().delegate;
    const objc::SEL sel = objc::selector(name);
    if (delegate && objc::respondsTo(delegate, sel))
        objc::send<void>(delegate, sel, process().app);
}

// Retains before releasing, so putting the object already in the slot back into it does not free
// it in between.
void setRetained(objc::id& slot, objc::id value)
{
    objc::retain(value);
    objc::release(std::exchange(slot, value));
}

void finishTermination()
{
    // Set before the delegate runs, so a terminate: sent from applicationWillTerminate: does
    // nothing.
    state().bTerminationFinished = true;
    tellDelegate("applicationWillTerminate:");
    if (process().bExitsOnTerminate) {
        // exit() frees this thread's pool stack before the static objects die: empty the pools
        // and close the run loop's own while that stack is still there.
        objc::AutoreleasePool::drainAll();
        auto& pools = process().pools;
        // Popped newest first, the reverse of the order in which the hooks pushed them.
        while (!pools.empty())
            pools.pop_back();
        std::exit(process().nExitStatus);
    }
    // Without exiting, the application only stops running, by the same steps as stop:.
    tApplicationState& s = state();
    s.bTerminated = true;
    s.bRunning = false;
    if (s.bInLoop)
        cf::RunLoop::main().stop();
}

/// SIGTERM, SIGINT and SIGHUP (the terminal or the session went away) as terminate:
/// requests, read from a signalfd on the main loop while the application runs.
class TerminationSignals {
public:
    TerminationSignals()
    {
        sigset_t set = signalSet();
        // Blocking the three signals on this thread keeps them pending instead of running their
        // default action, so the signalfd can read them; the old mask is kept for the destructor.
        pthread_sigmask(SIG_BLOCK, &set, &m_previous);
        m_fd = ::signalfd(-1, &set, SFD_NONBLOCK | SFD_CLOEXEC);
        // Without a signalfd no source is added, and the signals stay blocked until this object is
        // destroyed.
        if (m_fd < 0)
            return;
        m_source = cf::RunLoop::main().addFdSource(
            m_fd, POLLIN,
            [fd = m_fd](short) {
                signalfd_siginfo info{};
                bool requested = false;
                // The fd is non-blocking, so the loop drains every queued signal and a burst of
                // them makes a single terminate: request.
                while (::read(fd, &info, sizeof info) == ssize_t(sizeof info))
                    requested = true;
                if (requested)
                    Application::terminate(nullptr);
            },
            cf::RunLoopMode::Default);
    }
    ~TerminationSignals()
    {
        if (m_source)
            cf::RunLoop::main().removeFdSource(m_source);
        if (m_fd >= 0)
            ::close(m_fd);
        // Restores the mask from before construction.
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    static sigset_t signalSet()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        sigaddset(&set, SIGHUP);
        return set;
    }

private:
    int m_fd = -1;
    cf::RunLoop::SourceId m_source = 0;
    sigset_t m_previous{};
};

// --- Messages

void appRun(objc::id, objc::SEL)
{
    tApplicationState& s = state();
    // A nested run: message does nothing while a run is in progress.
    if (s.bRunning)
        return;
    s.bRunning = true;
    // Clearing these lets run start again after an earlier termination that did not exit.
    s.bTerminated = false;
    s.bTerminationFinished = false;
    Application::installRunLoopHooks();
    // Handles the signals only for the duration of run; the previous mask returns when run ends.
    TerminationSignals signals;
    tellDelegate("applicationWillFinishLaunching:");
    // A delegate may terminate from applicationWillFinishLaunching:. In that case activation and
    // applicationDidFinishLaunching: are skipped.
    if (state().bTerminated)
        return; // terminated while launching
    Application::activate();
    tellDelegate("applicationDidFinishLaunching:");
    // RunLoop::run returns whenever the loop is stopped, for example by stopModalWithCode. The
    // outer loop re-enters it unless the application terminated or resetForTests released NSApp.
    while (!state().bTerminated && process().app) {
        state().bInLoop = true;
        cf::RunLoop::main().run(cf::RunLoopMode::Default);
        state().bInLoop = false;
    }
}

void appStop(objc::id, objc::SEL, objc::id)
{
    // Stops without asking the delegate or sending applicationWillTerminate:.
    state().bTerminated = true;
    state().bRunning = false;
    if (state().bInLoop)
        cf::RunLoop::main().stop();
}

void appTerminate(objc::id self, objc::SEL, objc::id)
{
    static const objc::SEL s_should = objc::selector("applicationShouldTerminate:");
    tApplicationState& s = state();
    // Ignored while a delegate decision is in progress or pending, and after termination has
    // finished.
    if (s.bTerminating || s.bAwaitingReply || s.bTerminationFinished)
        return;
    s.bTerminating = true;
    auto reply = TerminateReply::Now;
    objc::id delegate = s.delegate;
    if (delegate && objc::respondsTo(delegate, s_should))
        reply = TerminateReply(objc::send<NSUInteger>(delegate, s_should, self));
    state().bTerminating = false;
    if (reply == TerminateReply::Cancel)
        return;
    // Later leaves the decision to replyToApplicationShouldTerminate.
    if (reply == TerminateReply::Later) {
        state().bAwaitingReply = true;
        return;
    }
    finishTermination();
}

void appSetDelegate(objc::id, objc::SEL, objc::id delegate)
{
    state().delegate = delegate;
}

void appSetMainMenu(objc::id, objc::SEL, objc::id menu)
{
    setRetained(state().mainMenu, menu);
}

void appSetAppleMenu(objc::id, objc::SEL, objc::id menu)
{
    setRetained(state().appleMenu, menu);
}

void appSetServicesMenu(objc::id, objc::SEL, objc::id menu)
{
    setRetained(state().servicesMenu, menu);
}

void appHide(objc::id, objc::SEL, objc::id)
{
    Application::hide();
}

void appUnhide(objc::id, objc::SEL, objc::id)
{
    Application::unhide();
}

// Other applications are not ours to hide or show.
void appOthers(objc::id, objc::SEL, objc::id) {}

// What NSApp's own items can do here: hiding our windows where the display can, never
// hiding or showing other programs.
bool appValidateMenuItem(objc::id, objc::SEL, objc::id item)
{
    const objc::SEL action = MenuItem::action(item);
    if (action == objc::selector("hideOtherApplications:") || action == objc::selector("unhideAllApplications:"))
        return false;
    if (action == objc::selector("hide:")) {
        // hide: is enabled only when a display backend exists and can hide the application.
        const DisplayBackend* backend = displayBackend();
        return backend && backend->canHideApplication();
    }
    return true;
}

void appStopModal(objc::id, objc::SEL)
{
    Application::stopModal();
}

void appSendEvent(objc::id, objc::SEL, objc::id event)
{
    static const objc::SEL s_equivalent = objc::selector("performKeyEquivalent:");
    static const objc::SEL s_send = objc::selector("sendEvent:");
    const EventRecord& e = Event::record(event);
    // Keyboard events go to the key window, and all other events to the window the event names.
    const bool isKey = e.type == EventType::KeyDown || e.type == EventType::KeyUp || e.type == EventType::FlagsChanged;
    // Retained for the dispatch, so a window closed by its own handler is not freed before the
    // handler returns.
    objc::StrongRef window = objc::StrongRef::retained(isKey ? Application::keyWindow() : Event::window(event));
    // Command key-downs go first to the window's performKeyEquivalent: and then to the main menu;
    // either one can consume the event.
    if (e.type == EventType::KeyDown && (e.modifierFlags & EventModifierFlags::Command)) {
        if (window && objc::send<bool>(window.get(), s_equivalent, event))
            return;
        if (Menu::performKeyEquivalent(state().mainMenu, event))
            return;
    }
    if (!window)
        return;
    objc::id modal = Application::modalWindow();
    // While a modal session runs, other windows get events only if they work when modal.
    if (modal && window.get() != modal && !Window::worksWhenModal(window.get()))
        return;
    objc::send<void>(window.get(), s_send, event);
}

void appDealloc(objc::id self, objc::SEL cmd)
{
    // Menus are released and the state dropped before the superclass dealloc runs.
    if (DETAIL::hasState<tApplicationState>(self)) {
        tApplicationState* s = DETAIL::stateOf<tApplicationState>(self);
        objc::release(std::exchange(s->mainMenu, nullptr));
        objc::release(std::exchange(s->appleMenu, nullptr));
        objc::release(std::exchange(s->servicesMenu, nullptr));
        DETAIL::dropState<tApplicationState>(self);
    }
    objc::sendSuper<void>(self, DETAIL::baseClasses().application, cmd);
}

// Ends the responder chain at the application.
objc::id noNextResponder(objc::id, objc::SEL)
{
    return nullptr;
}

objc::SEL sel(const char* name)
{
    return objc::selector(name);
}

} // namespace

objc::id Application::sharedApplication(objc::Class cls)
{
    if (!process().app) {
        objc::Class base = baseClass();
        // A class that is not a subclass of the base is replaced by the base. Only the first call
        // creates the instance, and later calls ignore cls.
        if (!cls || !objc::isSubclassOf(cls, base))
            cls = base;
        process().app = objc::send<objc::id>(objc::alloc(cls), sel("init"));
        // Installed here as well as in run, so pools and redraws happen even when the main loop is
        // run without Application::run.
        installRunLoopHooks();
    }
    return process().app;
}

objc::id Application::nsApp()
{
    return process().app;
}

objc::Class Application::baseClass()
{
    return DETAIL::baseClasses().application;
}

void Application::setDelegate(objc::id delegate)
{
    objc::send<void>(sharedApplication(), sel("setDelegate:"), delegate);
}

objc::id Application::delegate()
{
    return state().delegate;
}

void Application::run()
{
    objc::send<void>(sharedApplication(), sel("run"));
}

void Application::terminate(objc::id sender)
{
    objc::send<void>(sharedApplication(), sel("terminate:"), sender);
}

void Application::postTerminate()
{
    // Sent with zero delay, so terminate: runs later from the run loop rather than inside the
    // caller.
    objc::send<void>(sharedApplication(), sel("performSelector:withObject:afterDelay:"), sel("terminate:"),
                     objc::id{}, 0.0);
}

void Application::replyToApplicationShouldTerminate(bool shouldTerminate)
{
    // Does nothing unless a Later reply is pending; a false reply only clears that pending state.
    if (!state().bAwaitingReply)
        return;
    state().bAwaitingReply = false;
    if (shouldTerminate)
        finishTermination();
}

bool Application::isRunning()
{
    return state().bRunning;
}

void Application::setExitsOnTerminate(bool exits)
{
    process().bExitsOnTerminate = exits;
}

void Application::setExitStatus(int status)
{
    process().nExitStatus = status;
}

int Application::exitStatus()
{
    return process().nExitStatus;
}

void Application::blockTerminationSignals()
{
    // Blocks them on the calling thread. Threads it creates afterwards inherit the mask, so the
    // signals stay pending for the signalfd that run reads on the main loop.
    sigset_t set = TerminationSignals::signalSet();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void Application::displayConnectionLost()
{
    static const objc::SEL s_lost = objc::selector("applicationDisplayConnectionLost:");
    // Handled once per application, and ignored before NSApp exists.
    if (!process().app || state().bDisplayLost)
        return;
    state().bDisplayLost = true;
    objc::id delegate = state().delegate;
    // A delegate that answers applicationDisplayConnectionLost: takes over entirely. Otherwise the
    // application ends with exit status 1 through a posted terminate:.
    if (delegate && objc::respondsTo(delegate, s_lost)) {
        objc::send<void>(delegate, s_lost, process().app);
        return;
    }
    setExitStatus(1);
    postTerminate();
}

bool Application::isDisplayConnectionLost()
{
    return state().bDisplayLost;
}

void Application::activate()
{
    if (!process().app || state().bActive)
        return;
    state().bActive = true;
    tellDelegate("applicationDidBecomeActive:");
}

void Application::deactivate()
{
    if (!process().app || !state().bActive)
        return;
    state().bActive = false;
    tellDelegate("applicationDidResignActive:");
}

bool Application::isActive()
{
    return state().bActive;
}

void Application::hide()
{
    if (!process().app)
        return;
    // Recorded as hidden even when the backend cannot hide the windows.
    state().bHidden = true;
    if (DisplayBackend* backend = displayBackend(); backend && backend->canHideApplication())
        backend->hideApplication();
}

void Application::unhide()
{
    if (process().app)
        state().bHidden = false;
}

bool Application::isHidden()
{
    return state().bHidden;
}

void Application::setMainMenu(objc::id menu)
{
    objc::send<void>(sharedApplication(), sel("setMainMenu:"), menu);
}

objc::id Application::mainMenu()
{
    return state().mainMenu;
}

objc::id Application::appleMenu()
{
    return state().appleMenu;
}

objc::id Application::servicesMenu()
{
    return state().servicesMenu;
}

objc::id Application::keyWindow()
{
    return WindowRegistry::instance().keyWindow();
}

objc::id Application::mainWindow()
{
    return WindowRegistry::instance().mainWindow();
}

std::vector<objc::id> Application::windows()
{
    return WindowRegistry::instance().windows();
}

NSInteger Application::runModalForWindow(objc::id window)
{
    if (!window)
        return 0;
    // Kept alive for the whole modal session.
    objc::StrongRef keep = objc::StrongRef::retained(window);
    state().modals.push_back({window, 0, false});
    // depth is this session's 1-based position on the stack, and nested sessions push above it.
    // Example: an outer session at depth 1 runs another at depth 2, and stopModal then stops only
    // the depth-2 entry.
    const std::size_t depth = state().modals.size();
    Window::makeKeyAndOrderFront(window);
    // Each runInMode call returns after a stop; the loop ends once this entry is stopped or no
    // longer on the stack.
    while (state().modals.size() >= depth && !state().modals[depth - 1].bStopped)
        cf::RunLoop::main().runInMode(cf::RunLoopMode::ModalPanel, std::nullopt);
    // The code is 0 when the entry was removed without being stopped.
    const NSInteger code = state().modals.size() >= depth ? state().modals[depth - 1].code : 0;
    // Pops this entry and any left above it.
    state().modals.resize(depth - 1);
    return code;
}

void Application::stopModal()
{
    // A plain stopModal makes runModalForWindow return -1000.
    stopModalWithCode(-1000);
}

void Application::stopModalWithCode(NSInteger code)
{
    auto& modals = state().modals;
    // Only the topmost session stops, and only once, so a second stop keeps the first code.
    if (modals.empty() || modals.back().bStopped)
        return;
    modals.back().code = code;
    modals.back().bStopped = true;
    // Ends the current runInMode call so that runModalForWindow rechecks its entry.
    cf::RunLoop::main().stop();
}

objc::id Application::modalWindow()
{
    const auto& modals = state().modals;
    return modals.empty() ? nullptr : modals.back().window;
}

void Application::sendEvent(objc::id event)
{
    objc::send<void>(sharedApplication(), sel("sendEvent:"), event);
}

void Application::installRunLoopHooks()
{
    tProcess& p = process();
    // Idempotent: one observer per process until resetForTests removes it.
    if (p.hooks)
        return;
    // Registered for the common modes, so modal-panel passes get pools and redraws as well.
    p.hooks = cf::RunLoop::main().addPassObserver(
        [] { process().pools.push_back(std::make_unique<objc::AutoreleasePool>()); },
        [] {
            // At the end of each pass, windows are redrawn before that pass's pool is drained.
            Window::displayAllIfNeeded();
            if (!process().pools.empty())
                process().pools.pop_back();
        },
        cf::kCommonModes);
}

void Application::resetForTests()
{
    tProcess& p = process();
    if (p.hooks)
        cf::RunLoop::main().removeObserver(std::exchange(p.hooks, 0));
    objc::release(std::exchange(p.app, nullptr));
    // Tests default to not exiting, so terminate: ends the run instead of the test process.
    p.bExitsOnTerminate = false;
    p.nExitStatus = 0;
}

namespace DETAIL {

objc::Class registerApplicationClass(objc::ClassTable& table)
{
    // A subclass of NSResponder named NSApplication, carrying the state ivar and the message
    // implementations above.
    objc::Class cls = table.allocateClassPair(table.getClass("NSResponder"), "NSApplication");
    addStateIvar<tApplicationState>(cls);
    objc::addMethod(cls, "dealloc", &appDealloc);
    objc::addMethod(cls, "sendEvent:", &appSendEvent);
    objc::addMethod(cls, "run", &appRun);
    objc::addMethod(cls, "stop:", &appStop);
    objc::addMethod(cls, "terminate:", &appTerminate);
    objc::addMethod(cls, "setDelegate:", &appSetDelegate);
    objc::addMethod(cls, "setMainMenu:", &appSetMainMenu);
    objc::addMethod(cls, "setAppleMenu:", &appSetAppleMenu);
    objc::addMethod(cls, "setServicesMenu:", &appSetServicesMenu);
    objc::addMethod(cls, "hide:", &appHide);
    objc::addMethod(cls, "unhide:", &appUnhide);
    objc::addMethod(cls, "hideOtherApplications:", &appOthers);
    objc::addMethod(cls, "unhideAllApplications:", &appOthers);
    objc::addMethod(cls, "validateMenuItem:", &appValidateMenuItem);
    objc::addMethod(cls, "stopModal", &appStopModal);
    objc::addMethod(cls, "nextResponder", &noNextResponder);
    table.registerClassPair(cls);
    return cls;
}

} // namespace DETAIL
} // namespace platform::appkit
