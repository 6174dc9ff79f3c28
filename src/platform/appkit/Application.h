#pragma once

#include "platform/appkit/Types.h"

#include <vector>

namespace platform::appkit {

/// The answers to applicationShouldTerminate:.
enum class TerminateReply : NSUInteger {
    Cancel = 0,
    Now = 1,
    Later = 2, ///< the delegate answers through replyToApplicationShouldTerminate
};

/// NSApp: the process's one object of the run-time class "NSApplication" or a subclass.
/// Its delegate (not retained) hears, when it answers them and with NSApp as argument:
/// applicationWillFinishLaunching:, applicationDidFinishLaunching:,
/// applicationShouldTerminate: (answers a TerminateReply as NSUInteger),
/// applicationWillTerminate:, applicationDidBecomeActive:, applicationDidResignActive:,
/// and (this platform's own) applicationDisplayConnectionLost:.
/// run, terminate:, stop:, sendEvent:, setDelegate:, setMainMenu:, setAppleMenu:,
/// setServicesMenu:, hide:, unhide:, hideOtherApplications:, unhideAllApplications: and
/// stopModal are messages (subclasses may override sendEvent:).
class Application {
public:
    /// NSApp, made on the first call as an instance of `cls` (NSApplication when null); later
    /// calls answer the same object whatever class they name. Main thread only.
    static objc::id sharedApplication(objc::Class cls = nullptr);
    /// NSApp, or nil before sharedApplication.
    static objc::id nsApp();
    static objc::Class baseClass();

    static void setDelegate(objc::id delegate);
    static objc::id delegate();

    /// Launches (will/did finish launching, activation) and runs the main run loop in the
    /// default mode until terminate: ends it. SIGTERM, SIGINT and SIGHUP become terminate: requests
    /// while it runs. Ends the process after applicationWillTerminate: unless
    /// setExitsOnTerminate(false), in which case it returns.
    static void run();
    static void terminate(objc::id sender);
    /// terminate: with a nil sender on a later pass, in the default mode only, so it never
    /// fires inside a modal run.
    static void postTerminate();
    /// The answer to a should-terminate that said Later: true ends the application.
    static void replyToApplicationShouldTerminate(bool shouldTerminate);
    [[nodiscard]] static bool isRunning();
    static void setExitsOnTerminate(bool exits);
    /// The status the process ends with after applicationWillTerminate: (0 until set).
    static void setExitStatus(int status);
    [[nodiscard]] static int exitStatus();

    /// Blocks SIGTERM, SIGINT and SIGHUP in the calling thread, so that threads made
    /// afterwards leave them to the main loop's signal source. run does it too; call it at
    /// the start of main, before any thread exists.
    static void blockTerminationSignals();

    /// The display backend lost its connection for good (the X server ended). Tells the
    /// delegate once (applicationDisplayConnectionLost:), which decides how the application
    /// ends; without a delegate that answers it, terminate: follows with exit status 1.
    static void displayConnectionLost();
    [[nodiscard]] static bool isDisplayConnectionLost();

    static void activate();
    static void deactivate();
    [[nodiscard]] static bool isActive();
    static void hide();
    static void unhide();
    [[nodiscard]] static bool isHidden();

    static void setMainMenu(objc::id menu);
    static objc::id mainMenu();
    static objc::id appleMenu();
    static objc::id servicesMenu();

    static objc::id keyWindow();
    static objc::id mainWindow();
    static std::vector<objc::id> windows();

    /// Runs a modal loop for the window (the modal-panel mode; only it and windows that
    /// work when modal get input) until stopModal; answers the stop code.
    static NSInteger runModalForWindow(objc::id window);
    static void stopModal();
    static void stopModalWithCode(NSInteger code);
    /// The window of the innermost modal loop, or nil.
    static objc::id modalWindow();

    /// sendEvent: (a message): key-downs with Command go to the key window's
    /// performKeyEquivalent:, then the main menu's key equivalents; then every event goes to
    /// its window's sendEvent:.
    static void sendEvent(objc::id event);

    /// Keeps an autorelease pool around each pass of the main run loop and runs the display
    /// pass at its end, in every common mode. Idempotent; sharedApplication and window
    /// creation call it.
    static void installRunLoopHooks();

    /// For tests: forgets NSApp (the object is released), the delegate, the menus and the
    /// run-loop hooks, and ends with exits-on-terminate off.
    static void resetForTests();
};

} // namespace platform::appkit
