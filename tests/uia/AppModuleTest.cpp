/*
 * Tests the AppModule lifecycle with recording doubles: each call the fake application and module
 * make is pushed to one shared list, so a test can compare the exact order of init, deInit, owner
 * and delete steps. The tests cover which module is current, attaching an application whose init
 * fails, the full startup and shutdown sequence, undoing a library start that throws, and reading
 * version info from a bundle's Info.plist. SetUp clears the list, and TearDown stops the library
 * in case a test left it running.
 */
#include "platform/keyboard/KeyLayout.h"
#include "support/TestBundle.h"
#include "uia/AppModule.h"
#include "uia/AsyncEventTargetImpl.h"
#include "uia/CursorManager.h"
#include "uia/IApplication.h"
#include "uia/Keys.h"
#include "uia/Lib.h"
#include "uia/resources/ResourceFacade.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace Qor::UIA {
namespace {

// A function-local static, so the list outlives each double and is built on first use; SetUp
// empties it.
std::vector<std::string>& calls()
{
    static std::vector<std::string> s_calls;
    return s_calls;
}

class RecordingApplication : public IApplication {
public:
    explicit RecordingApplication(bool initResult) : m_bInitResult(initResult) {}
    // Recording "delete" lets tests see when the module frees the application.
    ~RecordingApplication() override { calls().push_back("delete"); }
    void setModuleOwner(AppModule* module) override
    {
        calls().push_back(module ? "owner set" : "owner cleared");
    }
    int run() override { return -1; }
    bool init() override
    {
        calls().push_back("app init");
        return m_bInitResult;
    }
    void deInit(bool initResult) override { calls().push_back(std::string("app deInit ") + (initResult ? "1" : "0")); }
    void postQuit() override {}
    void executeOnMainThread(std::function<void()>) override {}
    void setMasterTimerTimeout(std::uint32_t) override {}
    [[nodiscard]] std::uint32_t getMasterTimerTimeout() const override { return 40; }
    TimerHandle executeAfter(std::chrono::microseconds, std::function<void()>) override { return 0; }
    void cancelTimer(TimerHandle) override {}

private:
    bool m_bInitResult;
};

/// Starts the UI library and an application the way a program's module does, and stops them
/// in reverse order.
class RecordingModule : public AppModule {
public:
    explicit RecordingModule(bool appInitResult = true) : m_bAppInitResult(appInitResult) {}
    bool init() override
    {
        calls().push_back(Lib::init() ? "lib up" : "lib failed");
        // The expected lists show that attachApplication sets the owner, calls init, and calls
        // deInit with the result when init fails.
        return attachApplication(new RecordingApplication(m_bAppInitResult));
    }
    void deInit(bool initResult) override
    {
        calls().push_back(std::string("module deInit ") + (initResult ? "1" : "0"));
        // The application is torn down before the library, the reverse of init.
        destroyApplication();
        Lib::deInit();
        calls().push_back("lib down");
    }

private:
    bool m_bAppInitResult;
};

class AppModuleTest : public ::testing::Test {
protected:
    void SetUp() override { calls().clear(); }
    void TearDown() override { Lib::deInit(); }
};

TEST_F(AppModuleTest, FirstModuleStaysCurrentUntilDestroyed)
{
    EXPECT_EQ(AppModule::getCurrentModule(), nullptr);
    {
        RecordingModule first;
        RecordingModule second;
        // Only the first module constructed becomes current; the second does not replace it, and
        // destroying both clears it.
        EXPECT_EQ(AppModule::getCurrentModule(), &first);
    }
    EXPECT_EQ(AppModule::getCurrentModule(), nullptr);
    // With no current module the startup fails without calling anything, as the empty list checks.
    EXPECT_FALSE(AppModuleStartup::init());
    AppModuleStartup::deInit(); // nothing to do, nothing touched
    EXPECT_TRUE(calls().empty());
}

TEST_F(AppModuleTest, FailingApplicationStaysAttachedAndSecondAttachIsRefused)
{
    RecordingModule module;
    auto* app = new RecordingApplication(false);
    EXPECT_FALSE(module.attachApplication(app));
    // A failing init is followed at once by deInit(false), yet the application stays attached.
    EXPECT_EQ(calls(), (std::vector<std::string>{"owner set", "app init", "app deInit 0"}));
    EXPECT_EQ(module.getApplication(), app);

    RecordingApplication other(true);
    calls().clear();
    // A second attach is refused before either application is touched.
    EXPECT_FALSE(module.attachApplication(&other));
    EXPECT_TRUE(calls().empty());
    EXPECT_EQ(module.getApplication(), app);

    module.destroyApplication();
    // destroyApplication calls deInit again with the stored result, clears the owner, then
    // deletes.
    EXPECT_EQ(calls(), (std::vector<std::string>{"app deInit 0", "owner cleared", "delete"}));
    EXPECT_EQ(module.getApplication(), nullptr);
}

TEST_F(AppModuleTest, StartUpAndShutDownInOrderAfterAFailingApplication)
{
    RecordingModule module(false);
    static const std::uint8_t bytes[] = {1, 2};
    // Adds a two-byte resource so the test can check that shutdown empties the resource map.
    ResourceFacade::getResourceMap().add(0x54455354, 1, bytes, sizeof bytes);

    // Startup reports the application's failure but leaves the library and its parts running.
    EXPECT_FALSE(AppModuleStartup::init());
    EXPECT_FALSE(module.getInitResult());
    EXPECT_TRUE(Lib::isInit());
    EXPECT_TRUE(AsyncEventTargetImpl::isInit());
    EXPECT_TRUE(DETAIL::Keys::isInit());
    EXPECT_NE(CursorManager::getStdCursor(0), nullptr);

    AppModuleStartup::deInit();
    // Library up, application attached and failing, then on shutdown the module's deInit, the
    // application torn down, and the library last.
    EXPECT_EQ(calls(), (std::vector<std::string>{"lib up", "owner set", "app init", "app deInit 0", "module deInit 0",
                                                 "app deInit 0", "owner cleared", "delete", "lib down"}));
    EXPECT_FALSE(Lib::isInit());
    EXPECT_FALSE(AsyncEventTargetImpl::isInit());
    EXPECT_FALSE(DETAIL::Keys::isInit());
    EXPECT_FALSE(CursorManager::isInited());
    EXPECT_TRUE(ResourceFacade::getResourceMap().empty());
}

TEST_F(AppModuleTest, LibraryStartThatThrowsUndoesWhatStarted)
{
    class ThrowingLayout : public platform::keyboard::KeyLayout {
    public:
        std::optional<std::u16string> translate(std::uint32_t) const override
        {
            throw std::runtime_error("no keymap");
        }
    };
    // Every key layout made from now on throws when asked to translate, so Lib::init fails
    // partway; the previous source is kept so it can be restored.
    const auto previous = platform::keyboard::setKeyLayoutSource([] { return std::make_unique<ThrowingLayout>(); });
    // Left running by an earlier start: stopped too.
    AsyncEventTargetImpl::init(false);
    CursorManager::init();
    EXPECT_FALSE(Lib::init());
    platform::keyboard::setKeyLayoutSource(previous);
    EXPECT_FALSE(Lib::isInit());
    EXPECT_FALSE(AsyncEventTargetImpl::isInit());
    EXPECT_FALSE(CursorManager::isInited());
    EXPECT_FALSE(DETAIL::Keys::isInit());

    // With the layout source restored, a fresh init succeeds, so the failed start left nothing
    // half-started.
    EXPECT_TRUE(Lib::init());
    EXPECT_TRUE(AsyncEventTargetImpl::isInit());
    EXPECT_TRUE(CursorManager::isInited());
    EXPECT_TRUE(DETAIL::Keys::isInit());
}

TEST_F(AppModuleTest, VersionInfoFromTheBundle)
{
    struct Case {
        const char* info; // Info.plist entries; null: no bundle
        const char* before;
        const char* expected;
        bool found;
    };
    // The short version is cut at its first comma; CFBundleVersion is used when it is absent; a
    // leading comma gives an empty but found version; without either key or without a bundle, the
    // placeholder replaces whatever out held.
    const Case cases[] = {
        {"<key>CFBundleShortVersionString</key><string>1.2.3,45</string>", "x", "1.2.3", true},
        {"<key>CFBundleShortVersionString</key><string>1.2.3</string>", "", "1.2.3", true},
        {"<key>CFBundleVersion</key><string>7</string>", "", "7", true},
        {"<key>CFBundleShortVersionString</key><string>,9</string>", "v", "", true},
        {"<key>CFBundleName</key><string>X</string>", "v", "v?.??.???", false},
        {nullptr, "v", "v?.??.???", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.info ? c.info : "no bundle");
        testing_support::TestBundle tb;
        if (c.info)
            tb.write("Info.plist", std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>") + c.info +
                                       "</dict></plist>");
        std::string out = c.before;
        EXPECT_EQ(DETAIL::getVersionInfo(c.info ? tb.bundle() : nullptr, out), c.found);
        EXPECT_EQ(out, c.expected);
    }
    std::string out = "v";
    EXPECT_FALSE(AppModule::getVersionInfo(out)); // a test program has no bundle
    EXPECT_EQ(out, "v?.??.???");
}

} // namespace
} // namespace Qor::UIA
