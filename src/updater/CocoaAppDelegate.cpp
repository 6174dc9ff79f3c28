/*
 * Builds an Objective-C delegate class at run time whose methods are the free functions here;
 * appDelegateClass builds it once. The isInitialized instance variable, set by willFinishLaunching
 * and cleared by willTerminate, tells shouldTerminate and displayConnectionLost whether the module
 * runs. Both go through the UIA application's quit flag. Termination then passes through
 * terminateWhenWorkerEnded, whose run-loop poll, kept in s_workerWait, holds it until the updater
 * module's worker has ended. willTerminate cancels that poll, destroys the windows, reports a lost
 * display and stops the module, in that order.
 */
#include "updater/CocoaAppDelegate.h"

#include "gp/Assertion.h"
#include "gp/StringCF.h"
#include "platform/appkit/Application.h"
#include "platform/cf/RunLoop.h"
#include "platform/foundation/NSString.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/objc/NSObject.h"
#include "uia/AppModule.h"
#include "uia/CLI.h"
#include "uia/Application.h"
#include "uia/EventData.h"
#include "uia/EventIds.h"
#include "updater/CocoaStandaloneApplication.h"
#include "updater/FirmwareUpdaterConfig.h"
#include "updater/VessaUpdaterAppModule.h"

#include <cstdio>

namespace Qor::COCOA {
namespace {

namespace appkit = platform::appkit;
namespace cf = platform::cf;
namespace objc = platform::objc;

// buildClass adds the instance variable under this name, and setInitialized and isInitialized look
// it up by it, so all three must use the same name.
constexpr const char* kIvarInitialized = "isInitialized";
constexpr std::int32_t kCommandQuit = 0x71756974; // 'quit'

/// The poll of a terminate request that waits for the update worker; 0 when none.
cf::RunLoop::TimerId s_workerWait = 0;

void setInitialized(objc::id self, bool on)
{
    // The variable is one signed char, as declared with type "c" in buildClass. If it is not
    // found, nothing is written.
    if (const objc::Ivar* ivar = objc::getInstanceVariable(objc::objectGetClass(self), kIvarInitialized))
        *static_cast<signed char*>(objc::ivarAddress(self, *ivar)) = on ? 1 : 0;
}

VessaUpdaterAppModule* updaterModule()
{
    // Null when no module is current or the current one is not the updater module.
    return dynamic_cast<VessaUpdaterAppModule*>(UIA::AppModule::getCurrentModule());
}

bool isUpdateWorkerRunning()
{
    const VessaUpdaterAppModule* module = updaterModule();
    return module && module->isUpdateWorkerRunning();
}

/// Once the update worker has ended: the reason of the exit on standard error.
void reportDisplayLost()
{
    const VessaUpdaterAppModule* module = updaterModule();
    const FirmwareUpdaterConfig* config = module ? module->getConfig() : nullptr;
    const bool updated = module && module->wasKeyboardUpdated();
    std::fprintf(stderr, "%s: the connection to the display was lost; the keyboard was %s\n",
                 config ? config->appName.c_str() : "VessaUpdater", updated ? "updated" : "not updated");
}

/// Keeps the application, its windows and the run loop going until the worker has ended;
/// only then does the termination go on.
appkit::TerminateReply terminateWhenWorkerEnded()
{
    // With no worker running, termination goes on at once.
    if (!isUpdateWorkerRunning())
        return appkit::TerminateReply::Now;
    cf::RunLoop& loop = cf::RunLoop::main();
    // An earlier poll is cancelled first, so repeated requests keep a single timer.
    loop.invalidateTimer(s_workerWait);
    // The default mode only: the termination never runs inside a modal run.
    s_workerWait = loop.addTimer(
        kWorkerPollInterval,
        [] {
            // Runs every kWorkerPollInterval (40 ms). Once the worker has ended, the timer is
            // cancelled, s_workerWait goes back to 0, and the pending Later is answered with YES.
            if (isUpdateWorkerRunning())
                return;
            cf::RunLoop::main().invalidateTimer(std::exchange(s_workerWait, 0));
            appkit::Application::replyToApplicationShouldTerminate(true);
        },
        cf::RunLoopMode::Default, kWorkerPollInterval);
    return appkit::TerminateReply::Later;
}

void sendToApplication(std::uint32_t id)
{
    // Activation events that come before startup or after deInit are dropped.
    if (!UIA::AppModule::getCurrentModule())
        return;
    if (UIA::Application* app = UIA::Application::getApplication())
        app->sendEvent(id, nullptr);
}

// --- Methods

objc::id delegateInit(objc::id self, objc::SEL cmd)
{
    // NSObject's init, reached through the super of this class.
    self = objc::sendSuper<objc::id>(self, appDelegateClass(), cmd);
    if (!self)
        return nullptr;
    platform::foundation::UserDefaults::standard().registerDefaults({{"NSDisabledCharacterPaletteMenuItem", true}});
    // Makes the shared application an instance of standaloneApplicationClass, with this object as
    // its delegate.
    appkit::Application::sharedApplication(standaloneApplicationClass());
    appkit::Application::setDelegate(self);
    return self;
}

void willFinishLaunching(objc::id self, objc::SEL, objc::id)
{
    // Assertions stay silent during startup. If startup fails, termination is asked for while they
    // are still silent; they speak again only after success.
    GP::Assertion::setSilent(true);
    if (!UIA::AppModuleStartup::init()) {
        appkit::Application::terminate(nullptr);
        return;
    }
    GP::Assertion::setSilent(false);
    // Set only after startup succeeded; a terminate request before this ends the program at once.
    setInitialized(self, true);
}

void didFinishLaunching(objc::id, objc::SEL, objc::id) {}

appkit::NSUInteger shouldTerminate(objc::id self, objc::SEL, objc::id)
{
    UIA::Application* app = UIA::Application::getApplication();
    if (!app || !isInitialized(self))
        return appkit::NSUInteger(appkit::TerminateReply::Now);
    // The quit command goes to the application's command handler. If the flag is still unset
    // afterwards, the quit was refused and termination is cancelled.
    if (!app->isQuitRequested()) {
        UIA::CommandEventData quit;
        quit.command = kCommandQuit;
        app->sendEvent(UIA::kEventCommand, &quit);
        if (!app->isQuitRequested())
            return appkit::NSUInteger(appkit::TerminateReply::Cancel);
    }
    return appkit::NSUInteger(terminateWhenWorkerEnded());
}

/// Nobody can see the window or answer a question any more: the update that runs goes on to
/// its end as after "Yes" to the quit question, then the program ends with a failure status.
void displayConnectionLost(objc::id self, objc::SEL, objc::id)
{
    // Set first, so every path below ends with this status.
    appkit::Application::setExitStatus(kDisplayLostStatus);
    UIA::Application* app = UIA::Application::getApplication();
    if (!app || !isInitialized(self)) {
        appkit::Application::postTerminate();
        return;
    }
    // The worker is asked to stop before the quit is posted; the termination that follows waits
    // for it in terminateWhenWorkerEnded.
    if (VessaUpdaterAppModule* module = updaterModule())
        module->requestUpdateStop();
    app->postQuit();
}

void willTerminate(objc::id self, objc::SEL, objc::id)
{
    // Resets s_workerWait to 0, so a late poll cannot reply.
    cf::RunLoop::main().invalidateTimer(std::exchange(s_workerWait, 0));
    UIA::Application::destroyAllWindows();
    if (appkit::Application::isDisplayConnectionLost())
        reportDisplayLost();
    GP::Assertion::setSilent(true);
    UIA::AppModuleStartup::deInit();
    // Cleared last, after the module has stopped.
    setInitialized(self, false);
}

void didBecomeActive(objc::id, objc::SEL, objc::id)
{
    sendToApplication(UIA::kEventAppActivated);
}

void didResignActive(objc::id, objc::SEL, objc::id)
{
    sendToApplication(UIA::kEventAppDeactivated);
}

/// A file handed to the application by the desktop: kept for the command line before the
/// application exists, offered to it as 10003 afterwards.
bool openFile(objc::id, objc::SEL, objc::id, platform::foundation::NSString* path)
{
    const auto url = platform::foundation::NSURL::fileURLWithPath(GP::StringCF(path).str());
    // Any failure to turn the path into a file URL or a file system path gives an empty name, and
    // the file is refused.
    const std::string file = url ? url->fileSystemRepresentation().value_or(std::string()) : std::string();
    if (file.empty())
        return false;
    if (UIA::AppModule::getCurrentModule()) {
        if (UIA::Application* app = UIA::Application::getApplication()) {
            // The event carries a pointer to a string of its own, kept alive for the call.
            std::string text = file;
            UIA::OpenFileEventData event;
            event.path = &text;
            return app->sendEvent(UIA::kEventAppOpenFile, &event);
        }
    }
    // With no application yet, the file is kept for the command line and counted as handled.
    UIA::CLI::setCommandLineFile(file);
    return true;
}

objc::Class buildClass()
{
    // Instance variables, protocols and methods must all be added before registerClassPair.
    objc::Class cls = objc::allocateClassPair(objc::nsObjectClass(), "QorCocoaAppDelegate");
    objc::addIvar(cls, kIvarInitialized, sizeof(signed char), 0, "c");
    objc::addProtocol(cls, objc::getProtocol("NSApplicationDelegate"));
    objc::addMethod(cls, "init", &delegateInit);
    objc::addMethod(cls, "applicationWillFinishLaunching:", &willFinishLaunching);
    objc::addMethod(cls, "applicationDidFinishLaunching:", &didFinishLaunching);
    objc::addMethod(cls, "applicationShouldTerminate:", &shouldTerminate);
    objc::addMethod(cls, "applicationWillTerminate:", &willTerminate);
    objc::addMethod(cls, "applicationDidBecomeActive:", &didBecomeActive);
    objc::addMethod(cls, "applicationDidResignActive:", &didResignActive);
    objc::addMethod(cls, "application:openFile:", &openFile);
    objc::addMethod(cls, "applicationDisplayConnectionLost:", &displayConnectionLost);
    objc::registerClassPair(cls);
    return cls;
}

} // namespace

objc::Class appDelegateClass()
{
    // A function-local static: the class is built and registered once, even with concurrent first
    // calls.
    static const objc::Class s_class = buildClass();
    return s_class;
}

bool isInitialized(objc::id delegate)
{
    // False for a null delegate or a class without the variable.
    const objc::Ivar* ivar = delegate ? objc::getInstanceVariable(objc::objectGetClass(delegate), kIvarInitialized)
                                      : nullptr;
    return ivar && *static_cast<const signed char*>(objc::ivarAddress(delegate, *ivar)) != 0;
}

} // namespace Qor::COCOA
