// The desktop under the program: the display going away, a standard error nobody reads, and
// other clients sending the window sizes of their own.
#include "ScenarioChecks.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace e2e {
namespace {

using namespace Probe;

const std::string kDisplayLost = "Vessa Firmware Updater: the connection to the display was lost; ";

/// Nothing a sanitizer says on standard error.
void expectNoSanitizerReport(const UpdaterSession& session)
{
    const std::string said = session.standardError();
    for (const char* report : {"AddressSanitizer", "LeakSanitizer", "runtime error:"})
        EXPECT_EQ(said.find(report), std::string::npos) << said;
}

// The X server ends in the middle of the download (a logout, a crash): the update goes on to
// its end as after "Yes" to the quit question, then the program says why it ends and fails.
TEST(EndToEnd, TheUpdateOutlivesTheDisplayAndThenSaysSo)
{
    UpdaterSession session("display-lost", {{"QOR_SIM_BLOCK_MS", "20"}});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    session.click(rightButtonX, slotY);
    ASSERT_LOOK(session, PageLook::Updating, kSwitch);
    session.endDisplay();
    EXPECT_TRUE(session.running()) << session.standardError();
    EXPECT_EQ(session.waitForExit(kUpdate), 1) << session.standardError();
    const std::string said = session.standardError();
    EXPECT_NE(said.find(kDisplayLost + "the keyboard was updated\n"), std::string::npos) << said;
    expectUpdated(session);
    expectNoSanitizerReport(session);
}

TEST(EndToEnd, WithoutAnUpdateALostDisplayEndsTheProgramAtOnce)
{
    UpdaterSession session("display-lost-idle", {});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    session.endDisplay();
    EXPECT_EQ(session.waitForExit(kExit), 1) << session.standardError();
    const std::string said = session.standardError();
    EXPECT_NE(said.find(kDisplayLost + "the keyboard was not updated\n"), std::string::npos) << said;
    expectUntouched(session);
    expectNoSanitizerReport(session);
}

// Started as `VessaUpdater 2>&1 | head -1` whose reader has gone: whatever it writes is lost,
// and the update and the program end as usual.
TEST(EndToEnd, AStandardErrorNobodyReadsChangesNothing)
{
    UpdaterSession session("closed-stderr", {});
    ASSERT_TRUE(session.startWithClosedStandardError());
    ASSERT_NE(session.waitForWindow(kStart), 0u);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    session.click(rightButtonX, slotY);
    ASSERT_LOOK(session, PageLook::Updating, kSwitch);
    ASSERT_LOOK(session, PageLook::Success, kUpdate);
    session.click(rightButtonX, slotY); // FINISH
    EXPECT_EQ(session.waitForExit(kExit), 0);
}

// Another client claims the window is huge, then makes the server resize it: the window keeps
// its size and its pixels, and the program its memory.
TEST(EndToEnd, TheWindowKeepsItsSizeWhateverOthersSend)
{
    UpdaterSession session("foreign-sizes", {});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    int width = 0, height = 0;
    ASSERT_TRUE(session.windowSize(session.window(), width, height));
    EXPECT_EQ(width, 627);
    EXPECT_GT(height, 335); // the menu strip above the content

    session.sendConfigure(65535, 65535);
    session.resizeWindow(32767, 32767);
    // The resize reaches the program after the event sent before it: once the window has its
    // size again, both have been handled.
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    int nowWidth = 0, nowHeight = 0;
    while (session.windowSize(session.window(), nowWidth, nowHeight) && (nowWidth != width || nowHeight != height) &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(25ms);
    EXPECT_EQ(nowWidth, width);
    EXPECT_EQ(nowHeight, height);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, 10s);
#if !defined(__SANITIZE_ADDRESS__)
    // Far below one back buffer of the claimed size (a few GB); the sanitizers' own memory
    // would not fit.
    const long resident = session.residentKiB();
    EXPECT_GT(resident, 0);
    EXPECT_LT(resident, 64 * 1024);
#endif
    session.signal(SIGTERM);
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    expectUntouched(session);
}

} // namespace
} // namespace e2e
