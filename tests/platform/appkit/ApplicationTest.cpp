/*
 * Checks the application life cycle against a delegate class whose methods append their selector
 * names to the shared trace. Two globals steer that delegate: g_reply is what
 * applicationShouldTerminate: answers, and g_terminateWhileLaunching makes
 * applicationWillFinishLaunching: ask to terminate. ApplicationTest resets both flags and installs
 * a fresh delegate after the base fixture has reset the application. Each test then compares the
 * trace with the exact order of delegate calls. A last test covers how user defaults layer set
 * values over registered ones.
 */
#include "AppKitFixture.h"

#include "platform/foundation/UserDefaults.h"

#include <csignal>

namespace appkit_test {
namespace {

// Both globals are read by the delegate methods and reset in SetUp, because a test that changes
// them would otherwise leak into the next one.
TerminateReply g_reply = TerminateReply::Now;
bool g_terminateWhileLaunching = false;

void record(id, SEL cmd, id)
{
    trace().push_back(objc::selectorName(cmd));
}

void willFinishLaunching(id self, SEL cmd, id app)
{
    record(self, cmd, app);
    if (g_terminateWhileLaunching)
        Application::terminate(nullptr);
}

NSUInteger shouldTerminate(id self, SEL cmd, id app)
{
    record(self, cmd, app);
    // The enum is cast to the integer the selector returns, so the application reads Now, Cancel
    // or Later from it.
    return NSUInteger(g_reply);
}

objc::Class delegateClass()
{
    // makeClass returns the class already registered under this name, so the class is built only
    // once even though SetUp runs for every test.
    return makeClass("AkAppDelegate", "NSObject", [](objc::Class cls) {
        objc::addMethod(cls, "applicationWillFinishLaunching:", &willFinishLaunching);
        objc::addMethod(cls, "applicationDidFinishLaunching:", &record);
        objc::addMethod(cls, "applicationShouldTerminate:", &shouldTerminate);
        objc::addMethod(cls, "applicationWillTerminate:", &record);
        objc::addMethod(cls, "applicationDidBecomeActive:", &record);
        objc::addMethod(cls, "applicationDidResignActive:", &record);
    });
}

class ApplicationTest : public AppKitTest {
protected:
    void SetUp() override
    {
        AppKitTest::SetUp();
        g_reply = TerminateReply::Now;
        g_terminateWhileLaunching = false;
        // The delegate from alloc/init is kept in m_delegate so it outlives every call the
        // application makes during the test.
        m_delegate = objc::StrongRef::adopt(objc::send<id>(objc::alloc(delegateClass()), objc::selector("init")));
        Application::setDelegate(m_delegate.get());
    }
    objc::StrongRef m_delegate;
};

TEST_F(ApplicationTest, ARefusedTerminateKeepsRunningUntilOneIsAllowed)
{
    g_reply = TerminateReply::Cancel;
    // The two posted blocks run in order. The first termination is refused; the second records
    // that the application is still running, then allows it.
    cf::RunLoop::main().post([] { Application::terminate(nullptr); });
    cf::RunLoop::main().post([] {
        trace().push_back(Application::isRunning() ? "still running" : "stopped");
        g_reply = TerminateReply::Now;
        Application::terminate(nullptr);
    });
    // The expected trace shows applicationDidBecomeActive: arriving between the will- and
    // did-finish-launching calls, and run returning once a termination is allowed.
    Application::run();
    EXPECT_EQ(trace(), (std::vector<std::string>{"applicationWillFinishLaunching:", "applicationDidBecomeActive:",
                                                 "applicationDidFinishLaunching:", "applicationShouldTerminate:",
                                                 "still running", "applicationShouldTerminate:",
                                                 "applicationWillTerminate:"}));
    EXPECT_FALSE(Application::isRunning());
}

TEST_F(ApplicationTest, LaterWaitsForTheReply)
{
    g_reply = TerminateReply::Later;
    Application::terminate(nullptr);
    EXPECT_EQ(trace(), (std::vector<std::string>{"applicationShouldTerminate:"}));
    Application::terminate(nullptr); // still waiting: not asked again
    Application::replyToApplicationShouldTerminate(true);
    EXPECT_EQ(trace(), (std::vector<std::string>{"applicationShouldTerminate:", "applicationWillTerminate:"}));
}

TEST_F(ApplicationTest, TerminateWhileLaunchingReturnsWithoutRunning)
{
    g_terminateWhileLaunching = true;
    // Because termination is allowed during launch, run returns at once: neither activation nor
    // did-finish-launching is reported.
    Application::run();
    EXPECT_EQ(trace(), (std::vector<std::string>{"applicationWillFinishLaunching:", "applicationShouldTerminate:",
                                                 "applicationWillTerminate:"}));
}

TEST_F(ApplicationTest, PostedTerminateWaitsOutAModalRun)
{
    // postTerminate schedules the request instead of calling it, so the trace stays empty until a
    // matching mode is pumped.
    Application::postTerminate();
    pump(cf::RunLoopMode::ModalPanel);
    EXPECT_TRUE(trace().empty()) << "the zero-delay terminate must not fire inside a modal run";
    pump(cf::RunLoopMode::Default);
    EXPECT_EQ(trace(), (std::vector<std::string>{"applicationShouldTerminate:", "applicationWillTerminate:"}));
}

TEST_F(ApplicationTest, TerminationSignalsBecomeTerminateRequests)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        trace().clear();
        // The signal is raised from inside the run loop, and run must return through the normal
        // terminate path. The test checks this by the final trace line.
        cf::RunLoop::main().post([signal] { ::raise(signal); });
        Application::run();
        ASSERT_FALSE(trace().empty());
        EXPECT_EQ(trace().back(), "applicationWillTerminate:");
        // The reset clears application state between the two signals, so the delegate is installed
        // again before the next run.
        Application::resetForTests();
        Application::setDelegate(m_delegate.get());
    }
}

TEST_F(ApplicationTest, ActivationIsReportedOnChangeOnly)
{
    // The second activate changes nothing and is not reported.
    Application::activate();
    Application::activate();
    Application::deactivate();
    EXPECT_EQ(trace(), (std::vector<std::string>{"applicationDidBecomeActive:", "applicationDidResignActive:"}));
    EXPECT_FALSE(Application::isActive());
}

TEST(UserDefaultsTest, SetValuesWinOverRegisteredOnes)
{
    auto& defaults = foundation::UserDefaults::standard();
    defaults.resetForTests();
    defaults.registerDefaults({{"NSDisabledCharacterPaletteMenuItem", true}, {"Count", 3L}});
    EXPECT_TRUE(defaults.boolForKey("NSDisabledCharacterPaletteMenuItem"));
    defaults.setObject("Count", 7L);
    EXPECT_EQ(defaults.integerForKey("Count"), 7);
    defaults.removeObject("Count");
    // Removing the set value uncovers the registered 3.
    EXPECT_EQ(defaults.integerForKey("Count"), 3);
    EXPECT_EQ(defaults.stringForKey("Count"), "") << "another kind of value reads as empty";
    EXPECT_FALSE(defaults.objectForKey("Missing"));
    defaults.resetForTests();
}

} // namespace
} // namespace appkit_test
