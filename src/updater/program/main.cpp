// The updater's entry: the module as a static object, the delegate, the platform
// application's run loop.
#include "gp/CurrentBundle.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/TextPainter.h"
#include "platform/appkit/x11/DisplayStartup.h"
#include "platform/objc/NSObject.h"
#include "uia/BackingStoreTextPainter.h"
#include "uia/CLI.h"
#include "updater/CocoaAppDelegate.h"
#include "updater/CommandLineCopy.h"
#include "updater/StandardErrorMessageSink.h"
#include "updater/VessaUpdaterAppModule.h"

#include <csignal>
#include <memory>

namespace Qor {
/// The process's module; being the first one made, it is the current module.
VessaUpdaterAppModule theModule;
} // namespace Qor

namespace {

Qor::CommandLineCopy s_commandLine;

} // namespace

int main(int argc, char** argv)
{
    namespace appkit = platform::appkit;
    namespace objc = platform::objc;

    // Before any thread exists, so that SIGTERM, SIGINT and SIGHUP reach the run loop's quit
    // path.
    appkit::Application::blockTerminationSignals();
    // A closed pipe on standard error (or anywhere) must not end the program in the middle
    // of an update: the write fails and is dropped.
    std::signal(SIGPIPE, SIG_IGN);
    // Without a display: one line on standard error and status 1.
    appkit::x11::requireDisplayBackend("VessaUpdater");
    // A broken or missing skin says why on standard error instead of looking wrong in silence.
    Qor::StandardErrorMessageSink::install();
    // The display backend draws its own questions and menu strip; without a painter it has
    // no text, and a question falls back to standard error with its default answer.
    appkit::setTextPainter(std::make_unique<Qor::UIA::BackingStoreTextPainter>());

    int result = -1;
    {
        objc::AutoreleasePool pool;
        const objc::StrongRef delegate = objc::StrongRef::adopt(
            objc::send<objc::id>(objc::alloc(Qor::COCOA::appDelegateClass()), objc::selector("init")));
        s_commandLine.assign(argc, argv);
        Qor::UIA::CLI::setCommandLineArguments(s_commandLine.argc(), s_commandLine.argv());

        objc::id app = appkit::Application::sharedApplication();
        const objc::SEL run = objc::selector("run");
        if (objc::respondsTo(app, run)) {
            // main runs on the main thread, where running it there and waiting is the call
            // itself. The application ends the process inside run once it has terminated.
            objc::send<void>(app, run);
            result = 0;
        }
        Qor::GP::releaseCurrentDSOHandle();
    }
    return result;
}
