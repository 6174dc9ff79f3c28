#pragma once

#include "platform/appkit/AppKitFixture.h"
#include "uia/AppModule.h"
#include "uia/Application.h"
#include "uia/ApplicationLink.h"
#include "uia/EventIds.h"

#include <algorithm>

namespace Qor::UIA {

using appkit_test::trace;
namespace appkit = platform::appkit;
namespace objc = platform::objc;

constexpr std::int32_t kQuit = 0x71756974;

/// Answers 10002 as told and records the events it is offered.
class TestApplication : public Application {
public:
    bool onEvent(std::uint32_t id, EventData* data) override
    {
        trace().push_back("app " + std::to_string(id));
        if (id == kEventCommand)
            m_commands.push_back(static_cast<CommandEventData*>(data)->command);
        if (m_handler && m_handler(id, data))
            return true;
        if (id == kEventAppMayQuit) {
            static_cast<QueryEventData*>(data)->answer = m_bMayQuit;
            return true;
        }
        return Application::onEvent(id, data);
    }
    void onSystemSleep() override { trace().push_back("app sleep"); }
    void onSystemWake() override { trace().push_back("app wake"); }
    bool m_bMayQuit = true;
    std::vector<std::int32_t> m_commands; ///< the commands of every 1200
    /// Asked first; true handles the event.
    std::function<bool(std::uint32_t, EventData*)> m_handler;
};

class TestModule : public AppModule {
public:
    bool init() override { return attachApplication(new TestApplication); }
    void deInit(bool) override { destroyApplication(); }
    TestApplication& app() { return *static_cast<TestApplication*>(getApplication()); }
};

/// The platform delegate as the program's own does it: terminate at once when quitting is
/// already decided, else ask the application with the quit command.
inline objc::Class delegateClass()
{
    return appkit_test::makeClass("UiaTestAppDelegate", "NSObject", [](objc::Class cls) {
        objc::addMethod(cls, "applicationShouldTerminate:", +[](objc::id, objc::SEL, objc::id) -> appkit::NSUInteger {
            Application* app = Application::getApplication();
            if (!app || app->isQuitRequested())
                return appkit::NSUInteger(appkit::TerminateReply::Now);
            CommandEventData quit;
            quit.command = kQuit;
            app->sendEvent(kEventCommand, &quit);
            return appkit::NSUInteger(app->isQuitRequested() ? appkit::TerminateReply::Now
                                                             : appkit::TerminateReply::Cancel);
        });
        objc::addMethod(cls, "applicationWillTerminate:",
                        +[](objc::id, objc::SEL, objc::id) { trace().push_back("will terminate"); });
    });
}

/// A headless NSApp with the program's kind of delegate, and an application attached to a
/// module.
class ApplicationTest : public appkit_test::AppKitTest {
protected:
    void SetUp() override
    {
        AppKitTest::SetUp();
        appkit::Application::sharedApplication();
        m_delegate = objc::StrongRef::adopt(objc::send<objc::id>(objc::alloc(delegateClass()), objc::selector("init")));
        appkit::Application::setDelegate(m_delegate.get());
        ASSERT_TRUE(m_module.create());
    }
    void TearDown() override
    {
        m_module.destroyApplication();
        AppKitTest::TearDown();
    }

    TestApplication& app() { return m_module.app(); }
    bool sendQuitCommand()
    {
        CommandEventData quit;
        quit.command = kQuit;
        return app().sendEvent(kEventCommand, &quit);
    }
    /// The close button's question, as the main window puts it to the application.
    bool askFromWindow()
    {
        QueryEventData mayQuit;
        DETAIL::ApplicationLink::current()->sendWndEvent(kEventAppMayQuit, &mayQuit, nullptr);
        return mayQuit.answer;
    }
    int count(const std::string& entry) const { return int(std::count(trace().begin(), trace().end(), entry)); }

    TestModule m_module;
    objc::StrongRef m_delegate;
};

} // namespace Qor::UIA
