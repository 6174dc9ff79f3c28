/*
 * Tests Application against a headless NSApp. It covers quitting through the command, through the
 * window's close question and through the platform's terminate request. It also covers timers and
 * main-thread calls driven by the test clock and pump(), display and power notices, and how
 * commands are routed between the main window and the application. Checks read the shared trace,
 * where the application logs "app <id>" and each CommandWindow logs its name and the id.
 * ApplicationWindowTest adds windows that become the main window and records the order in which
 * they are freed.
 */
#include "ApplicationFixture.h"

#include "platform/iokit/SystemPower.h"
#include "uia/DisplayManager.h"
#include "uia/ImplApplication.h"
#include "uia/Window.h"

#include <memory>
#include <stdexcept>

namespace Qor::UIA {
namespace {

std::vector<std::string>& freedWindows()
{
    // Names of freed windows, pushed by the CommandWindow destructor and cleared in SetUp.
    static std::vector<std::string> s_freed;
    return s_freed;
}

/// A standalone window that records the commands it is offered and handles them as told.
class CommandWindow final : public StandaloneWindow {
public:
    explicit CommandWindow(std::string name) : m_strName(std::move(name)) {}
    ~CommandWindow() override { freedWindows().push_back(m_strName); }
    bool onEvent(std::uint32_t id, EventData* data) override
    {
        // Ids from kEventWindowCreated upward go to the base so the window still behaves as a
        // window; lower ids are recorded and answered with m_bHandles.
        if (id >= kEventWindowCreated)
            return MainWindow::onEvent(id, data);
        trace().push_back(m_strName + " " + std::to_string(id));
        return m_bHandles;
    }
    bool m_bHandles = false;

private:
    std::string m_strName;
};

class ApplicationWindowTest : public ApplicationTest {
protected:
    void SetUp() override
    {
        ApplicationTest::SetUp();
        freedWindows().clear();
    }
    /// Made, shown and listed; it becomes the main window.
    CommandWindow* open(const std::string& name, bool autoDelete)
    {
        auto* window = new CommandWindow(name);
        // Auto-delete windows free themselves once destroyed; the others must be deleted by the
        // test.
        window->setAutoDelete(autoDelete);
        WindowBase::CreateData data;
        data.flags = WindowBase::CreateData::kSizeGiven;
        data.style = kWindowStyle::FixedSize;
        data.rect = {0, 0, 300, 200};
        EXPECT_TRUE(window->create(data));
        window->show(true);
        // Runs pending work so the window is shown and listed before it is returned.
        pump();
        return window;
    }
};

TEST_F(ApplicationTest, EveryQuitPathAsksMayQuitAndARefusalKeepsRunning)
{
    enum class Path { Command, CloseRequest, TerminateRequest };
    for (const Path path : {Path::Command, Path::CloseRequest, Path::TerminateRequest}) {
        for (const bool allow : {false, true}) {
            SCOPED_TRACE(testing::Message() << "path " << int(path) << " allow " << allow);
            // Each case starts from a fresh application, so the quit flag does not carry over from
            // the previous case.
            m_module.destroyApplication();
            ASSERT_TRUE(m_module.create());
            trace().clear();
            app().m_bMayQuit = allow;
            switch (path) {
            case Path::Command:
                EXPECT_TRUE(sendQuitCommand()); // handled even when refused
                break;
            case Path::CloseRequest:
                EXPECT_EQ(askFromWindow(), allow);
                if (allow)
                    app().postQuit(); // the window then closes
                break;
            case Path::TerminateRequest:
                appkit::Application::terminate(nullptr);
                break;
            }
            // Every path asks 10002 exactly once, and the quit flag follows the answer.
            EXPECT_EQ(count("app 10002"), 1);
            EXPECT_EQ(app().isQuitRequested(), allow);
            pump();
            // The terminate happens only on pump, and only when quitting was allowed.
            EXPECT_EQ(count("will terminate"), allow ? 1 : 0);
            EXPECT_EQ(count("app 10002"), 1); // the posted terminate asks nothing more
            // Rebuilds NSApp with the same delegate for the next case.
            appkit::Application::resetForTests();
            appkit::Application::sharedApplication();
            appkit::Application::setDelegate(m_delegate.get());
        }
    }
}

TEST_F(ApplicationTest, QuitFlagDecidesTheTerminateAnswer)
{
    app().postQuit();
    EXPECT_TRUE(app().isQuitRequested());
    appkit::Application::terminate(nullptr);
    // With the flag already set, the delegate answers Now without sending the quit command, so
    // 10002 is never asked.
    EXPECT_EQ(count("app 10002"), 0);
    EXPECT_EQ(count("will terminate"), 1);
}

TEST_F(ApplicationTest, QuitCommandPostsTerminateOnlyWhenTheFlagChanges)
{
    int terminates = 0;
    // An NSApplication subclass whose terminate: only records, so posted terminates can be counted
    // without quitting.
    objc::Class counting = appkit_test::makeClass("UiaCountingApp", "NSApplication", [](objc::Class cls) {
        objc::addMethod(cls, "terminate:", +[](objc::id, objc::SEL, objc::id) { trace().push_back("terminate"); });
    });
    appkit::Application::resetForTests();
    appkit::Application::sharedApplication(counting);
    EXPECT_TRUE(sendQuitCommand());
    EXPECT_TRUE(sendQuitCommand()); // asked again, posts nothing more
    pump();
    terminates = count("terminate");
    EXPECT_EQ(count("app 10002"), 2);
    EXPECT_EQ(terminates, 1);

    trace().clear();
    app().postQuit();
    app().postQuit();
    pump();
    EXPECT_EQ(count("terminate"), 2); // postQuit posts on every call
}

TEST_F(ApplicationTest, OtherCommandsReachTheApplicationAndTheBaseAnswersFalse)
{
    CommandEventData help;
    help.command = 40000;
    // A command other than quit reaches the application, but the base handles neither 1200 nor
    // 1201.
    EXPECT_FALSE(app().sendEvent(kEventCommand, &help));
    EXPECT_FALSE(app().sendEvent(kEventCommandUpdate, &help));
    EXPECT_EQ(trace(), (std::vector<std::string>{"app 1200", "app 1201"}));
    EXPECT_FALSE(app().isQuitRequested());
}

TEST_F(ApplicationTest, TheApplicationIsFoundThroughItsModule)
{
    Application* found = Application::getApplication();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found, &app());
    EXPECT_EQ(app().getModuleOwner(), &m_module);
    EXPECT_EQ(app().getHostName(), "Standalone");
    EXPECT_EQ(app().run(), -1);
    m_module.destroyApplication();
    // Destroying the application unregisters both it and the link used to reach it.
    EXPECT_EQ(Application::getApplication(), nullptr);
    EXPECT_EQ(DETAIL::ApplicationLink::current(), nullptr);
}

TEST_F(ApplicationTest, DisplaysAndPowerNoticesFollowTheApplication)
{
    namespace iokit = platform::iokit;
    EXPECT_TRUE(DisplayManager::isInited());
    EXPECT_EQ(DisplayManager::getDisplays().size(), 1u);
    trace().clear();
    // Sleep and wake notices reach the application only on pump, and in order.
    iokit::deliverSystemPowerMessageForTests(iokit::kIOMessageSystemWillSleep);
    iokit::deliverSystemPowerMessageForTests(iokit::kIOMessageSystemHasPoweredOn);
    pump();
    EXPECT_EQ(trace(), (std::vector<std::string>{"app sleep", "app wake"}));

    m_module.destroyApplication();
    // Once the application is destroyed, the display manager stops and later power notices add
    // nothing to the trace.
    EXPECT_FALSE(DisplayManager::isInited());
    iokit::deliverSystemPowerMessageForTests(iokit::kIOMessageSystemWillSleep);
    pump();
    EXPECT_EQ(trace().size(), 2u);
}

TEST_F(ApplicationTest, DelayedCallsRunOnceUnlessCancelled)
{
    std::vector<int> ran;
    const TimerHandle first = app().executeAfter(std::chrono::milliseconds(100), [&] { ran.push_back(0); });
    // Handles are numbered from 0 in creation order. The second delay is 100.5 ms, so it is not
    // yet due at 100 ms.
    const TimerHandle second = app().executeAfter(std::chrono::microseconds(100500), [&] { ran.push_back(1); });
    EXPECT_EQ(first, 0u);
    EXPECT_EQ(second, 1u);
    app().cancelTimer(first);
    app().cancelTimer(77); // unknown: nothing happens
    m_clock.advance(std::chrono::milliseconds(100));
    pump();
    EXPECT_TRUE(ran.empty()); // not due before its whole delay
    m_clock.advance(std::chrono::milliseconds(1));
    pump();
    m_clock.advance(std::chrono::milliseconds(500));
    pump();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    // Calls that have run and calls that were cancelled both leave the pending list.
    EXPECT_EQ(app().impl().pendingCount(), 0u);

    // Delayed calls also run inside a modal run.
    app().executeAfter(std::chrono::milliseconds(0), [&] { ran.push_back(2); });
    pump(platform::cf::RunLoopMode::ModalPanel);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(ApplicationTest, ACallThatThrowsLeavesNothingPendingAndDestroyingCancels)
{
    app().executeAfter(std::chrono::milliseconds(0), [] { throw std::runtime_error("failed"); });
    app().executeAfter(std::chrono::milliseconds(0), std::function<void()>());
    // Each throw ends its pump, and the empty function still runs on the next pump and throws
    // bad_function_call.
    EXPECT_THROW(pump(), std::exception);
    EXPECT_THROW(pump(), std::bad_function_call);
    EXPECT_EQ(app().impl().pendingCount(), 0u);

    bool ran = false;
    app().executeAfter(std::chrono::milliseconds(10), [&] { ran = true; });
    // Destroying the application cancels its pending call, so advancing past the delay runs
    // nothing.
    m_module.destroyApplication();
    m_clock.advance(std::chrono::milliseconds(20));
    pump();
    EXPECT_FALSE(ran);
}

TEST_F(ApplicationTest, MainThreadCallsRunLaterFromAnyThread)
{
    int ran = 0;
    // Posted from another thread, the call waits for the main loop and runs even in event-tracking
    // mode.
    std::thread worker([&] { app().executeOnMainThread([&] { ++ran; }); });
    worker.join();
    EXPECT_EQ(ran, 0);
    pump(platform::cf::RunLoopMode::EventTracking);
    EXPECT_EQ(ran, 1);
}

TEST_F(ApplicationWindowTest, CommandsGoToTheMainWindowFirst)
{
    struct Case {
        std::uint32_t id;
        bool windowHandles;
        std::vector<std::string> seen;
    };
    // Only ids 1200 to 1299 go to the main window first, and they reach the application only when
    // the window declines; 1199 and 1300 skip the window.
    const Case cases[] = {
        {1200, true, {"main 1200"}},
        {1200, false, {"main 1200", "app 1200"}},
        {1299, true, {"main 1299"}},
        {1300, true, {"app 1300"}},
        {1199, true, {"app 1199"}},
    };
    // Not auto-delete, so the unique_ptr frees it at the end of the test.
    std::unique_ptr<CommandWindow> window(open("main", false));
    ASSERT_EQ(app().getMainWindow(), window.get());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        trace().clear();
        window->m_bHandles = c.windowHandles;
        CommandEventData command;
        command.command = 40000;
        app().sendEvent(c.id, &command);
        EXPECT_EQ(trace(), c.seen);
    }

    // A window that takes the quit command ends the matter: nothing is asked, nothing quits.
    window->m_bHandles = true;
    trace().clear();
    EXPECT_TRUE(sendQuitCommand());
    EXPECT_EQ(trace(), (std::vector<std::string>{"main 1200"}));
    EXPECT_FALSE(app().isQuitRequested());

    // An accepted quit forgets the main window.
    window->m_bHandles = false;
    EXPECT_TRUE(sendQuitCommand());
    EXPECT_TRUE(app().isQuitRequested());
    EXPECT_EQ(app().getMainWindow(), nullptr);
}

TEST_F(ApplicationWindowTest, DestroyAllWindowsDestroysTheLastAddedFirst)
{
    open("first", true);
    CommandWindow* second = open("second", true);
    EXPECT_EQ(app().getMainWindow(), second);
    EXPECT_EQ(Application::getWindows().size(), 2u);

    // Windows are destroyed newest first, and pump lets them free themselves.
    Application::destroyAllWindows();
    pump();
    EXPECT_EQ(freedWindows(), (std::vector<std::string>{"second", "first"}));
    EXPECT_TRUE(Application::getWindows().empty());
    EXPECT_EQ(app().getMainWindow(), nullptr);
}

TEST_F(ApplicationWindowTest, AMainWindowThatIsGoneIsForgotten)
{
    enum class End { Closed, Deleted };
    for (const End end : {End::Closed, End::Deleted}) {
        SCOPED_TRACE(int(end));
        CommandWindow* window = open("main", end == End::Closed);
        ASSERT_EQ(app().getMainWindow(), window);
        if (end == End::Closed)
            window->destroy(); // the window frees itself as its OS window goes
        else
            delete window;
        pump();
        EXPECT_EQ(freedWindows().size(), 1u);
        EXPECT_EQ(app().getMainWindow(), nullptr);
        EXPECT_TRUE(Application::getWindows().empty());

        trace().clear();
        CommandEventData command;
        command.command = 40000;
        app().sendEvent(kEventCommand, &command); // reaches the application alone
        EXPECT_EQ(trace(), (std::vector<std::string>{"app 1200"}));
        freedWindows().clear();
    }
}

} // namespace
} // namespace Qor::UIA
