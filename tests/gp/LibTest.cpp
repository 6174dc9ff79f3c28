#include "gp/Lib.h"

#include "gp/Application.h"
#include "gp/Assertion.h"
#include "gp/Authentication.h"
#include "gp/DeviceNotification.h"
#include "gp/SystemInfo.h"
#include "gp/VolumeManager.h"
#include "platform/appkit/Workspace.h"
#include "platform/cf/RunLoop.h"
#include "platform/sys/VolumeSource.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using namespace Qor::GP;

/// A volume source that has no volumes, or fails on its first question.
class FakeVolumes final : public platform::sys::VolumeSource {
public:
    explicit FakeVolumes(bool fail) : m_bFail(fail) {}
    std::vector<platform::sys::MountEntry> mountedFileSystems() override
    {
        if (m_bFail)
            throw std::runtime_error("mount table unreadable");
        return {};
    }
    bool findVolume(const std::string&, std::string&, std::string&) override { return false; }
    bool isOpticalMedia(const std::string&) override { return false; }

private:
    bool m_bFail;
};

class LibTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        VolumeManager::setVolumeSource(std::make_shared<FakeVolumes>(false));
        VolumeManager::setHomeDirProvider([] { return std::string(); });
    }
    void TearDown() override
    {
        Lib::deInit();
        VolumeManager::setVolumeSource(nullptr);
        VolumeManager::setHomeDirProvider(nullptr);
        Assertion::setSilent(false);
        platform::cf::RunLoop::current().resetForTests();
    }

    static bool everythingStopped()
    {
        return !Lib::s_bInitialized && !FileTypeManager::isInitialized() && !DeviceNotification::isInit() &&
               !VolumeManager::isInit() && !Authentication::s_bInited;
    }
};

TEST_F(LibTest, StartsEveryPartAndStopsThemAgain)
{
    ASSERT_TRUE(Lib::init(FileTypeMacMagic("VsUp"), "Vessa Updater"));
    EXPECT_TRUE(Lib::s_bInitialized);
    EXPECT_TRUE(FileTypeManager::isInitialized());
    EXPECT_TRUE(DeviceNotification::isInit());
    EXPECT_TRUE(VolumeManager::isInit());
    EXPECT_TRUE(Authentication::s_bInited);
    EXPECT_STREQ(Application::s_pAppName, "Vessa Updater");
    EXPECT_EQ(Application::s_appSignature, FileTypeMacMagic("VsUp"));
    EXPECT_FALSE(Assertion::s_bSilent);

    Lib::deInit();
    EXPECT_TRUE(everythingStopped());
    EXPECT_TRUE(Assertion::s_bSilent);
    Lib::deInit(); // harmless twice
}

// Each part is reported once it has started or stopped, with what is running then: the
// order is the one the parts depend on, and the stop is not the start reversed.
TEST_F(LibTest, PartsStartAndStopInTheirOrder)
{
    struct tStep {
        std::string part;
        bool bStarted;
        std::string running; // F file types, D device notices, V volumes, A authentication
        bool operator==(const tStep&) const = default;
    };
    std::vector<tStep> steps;
    Lib::setStepObserver([&](const char* part, bool bStarted) {
        std::string running;
        running += FileTypeManager::isInitialized() ? "F" : "";
        running += DeviceNotification::isInit() ? "D" : "";
        running += VolumeManager::isInit() ? "V" : "";
        running += Authentication::s_bInited ? "A" : "";
        steps.push_back({part, bStarted, running});
    });
    ASSERT_TRUE(Lib::init(FileTypeMacMagic("VsUp"), nullptr));
    Lib::deInit();
    Lib::setStepObserver(nullptr);
    const std::vector<tStep> expected{
        {"SystemInfo", true, ""},
        {"FileTypeManager", true, "F"},
        {"DeviceNotification", true, "FD"},
        {"VolumeManager", true, "FDV"},
        {"Authentication", true, "FDVA"},
        {"Registry", false, "FDVA"},
        {"FileTypeManager", false, "DVA"},
        {"VolumeManager", false, "DA"},
        {"DeviceNotification", false, "A"},
        {"Authentication", false, ""},
        {"SystemInfo", false, ""},
    };
    ASSERT_EQ(steps.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(steps[i], expected[i]) << "step " << i << ": " << steps[i].part << " " << steps[i].running;
}

TEST_F(LibTest, DeviceNotificationsCanBeLeftOut)
{
    Lib::s_bInitializeDeviceNotifications = false;
    const bool started = Lib::init(FileTypeMacMagic("VsUp"), nullptr);
    Lib::s_bInitializeDeviceNotifications = true;
    ASSERT_TRUE(started);
    EXPECT_FALSE(DeviceNotification::isInit());
    EXPECT_TRUE(VolumeManager::isInit());
}

TEST_F(LibTest, AFailingStepUndoesTheStepsDone)
{
    VolumeManager::setVolumeSource(std::make_shared<FakeVolumes>(true));
    EXPECT_FALSE(Lib::init(FileTypeMacMagic("VsUp"), nullptr));
    EXPECT_TRUE(everythingStopped());

    // Not a second start: the next init succeeds.
    VolumeManager::setVolumeSource(std::make_shared<FakeVolumes>(false));
    EXPECT_TRUE(Lib::init(FileTypeMacMagic("VsUp"), nullptr));
}

TEST_F(LibTest, ASecondStartIsFatal)
{
    ASSERT_TRUE(Lib::init(FileTypeMacMagic("VsUp"), nullptr));
    EXPECT_EXIT(Lib::init(FileTypeMacMagic("VsUp"), nullptr), ::testing::ExitedWithCode(1),
                "Error \\.\\./sources/libs/qorlibs/gp/src/Common/Init_GP:56");
}

// A program may stop the core from an exit handler or a static object's destructor, after
// the statics the core made on its first start (the main run loop, the listener's class) have
// been destroyed: that must neither hang nor abort.
TEST_F(LibTest, StoppingAfterStaticDestructionBeganIsSafe)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process: no statics made yet
    EXPECT_EXIT(
        {
            ::alarm(20); // a hang ends the child by a signal, not the test run by its time-out
            std::atexit([] { Lib::deInit(); }); // runs after whatever the start below makes
            platform::appkit::Workspace::shared().setMountTablePath("/dev/null"); // an empty table
            if (!Lib::init(FileTypeMacMagic("VsUp"), nullptr))
                std::_Exit(2);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace

