// The updater as a person uses it, one scenario per test, each with its own X server.
#include "NormalUpdate.h"
#include "QuitDuringAnUpdate.h"
#include "ScenarioChecks.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <signal.h>

#include <thread>
#include <tuple>

#include <X11/keysym.h>

namespace e2e {
namespace {

using namespace Probe;

// Each scenario that runs on a bare server and under a window manager takes the desktop as
// its parameter.
auto desktopName = [](const auto& info) { return std::string(toString(info.param)); };
const auto kDesktops = ::testing::Values(Desktop::Bare, Desktop::Openbox);

class TheNormalUpdate : public ::testing::TestWithParam<Desktop> {};

TEST_P(TheNormalUpdate, EndsOnItsSuccessPageAndFinishQuits)
{
    UpdaterSession session(std::string("normal-update-").append(toString(GetParam())), {}, GetParam());
    std::string failure;
    ASSERT_TRUE(NormalUpdate::toTheSuccessPage(session, failure)) << failure;
    EXPECT_EQ(session.screenshots().size(), 3u);
    session.click(rightButtonX, slotY); // FINISH
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    expectUpdated(session);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, TheNormalUpdate, kDesktops, desktopName);

// Before an update every way of quitting ends the program at once, without a question.
class QuitBeforeAnUpdate : public ::testing::TestWithParam<std::tuple<QuitWay, Desktop>> {};

TEST_P(QuitBeforeAnUpdate, EndsAtOnceAndLeavesTheKeyboardAlone)
{
    const auto [way, desktop] = GetParam();
    UpdaterSession session("quit-before", {}, desktop);
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    if (way == QuitWay::ControlQ)
        session.click(windowX, windowY); // as a user would, though the window has the focus
    ASSERT_TRUE(quitBy(session, way));
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    EXPECT_EQ(session.countWindows(kQuestion), 0);
    expectUntouched(session);
}

auto quitName = [](const auto& info) {
    const auto [way, desktop] = info.param;
    return std::string(toString(way)).append(desktop == Desktop::Bare ? "" : toString(desktop));
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, QuitBeforeAnUpdate,
                         ::testing::Combine(::testing::Values(QuitWay::QuitButton, QuitWay::ControlQ,
                                                              QuitWay::CloseRequest, QuitWay::Menu,
                                                              QuitWay::Terminate, QuitWay::HangUp),
                                            ::testing::Values(Desktop::Bare)),
                         quitName);
// The frame's close button on the offer, and the menu's drop-down, which the window manager
// must leave as it is.
INSTANTIATE_TEST_SUITE_P(EndToEndUnderAWindowManager, QuitBeforeAnUpdate,
                         ::testing::Combine(::testing::Values(QuitWay::CloseRequest, QuitWay::Menu),
                                            ::testing::Values(Desktop::Openbox)),
                         quitName);

class QuitDuringAnUpdate : public QuitWhileWriting, public ::testing::WithParamInterface<Desktop> {
protected:
    QuitDuringAnUpdate() : QuitWhileWriting(std::string("quit-during-").append(toString(GetParam())), {}, GetParam()) {}
};

TEST_P(QuitDuringAnUpdate, YesEndsTheProgramOnlyOnceTheKeyboardIsWrittenAndBack)
{
    const unsigned long question = askToQuitWhileWriting();
    ASSERT_NE(question, 0u) << session.standardError();
    EXPECT_EQ(session.simSummary().count("mode"), 0u) << "the keyboard summary comes only at exit";
    ASSERT_NO_FATAL_FAILURE(clickYes(question));
    expectTheQuitWaitsForTheKeyboard();
}

// SIGTERM, and SIGHUP (the terminal that started it was closed), ask the same question; once
// it is confirmed, further quits ask nothing and the program still waits for the keyboard.
class SignalDuringAnUpdate : public QuitWhileWriting,
                             public ::testing::WithParamInterface<std::tuple<Desktop, int>> {
protected:
    SignalDuringAnUpdate()
        : QuitWhileWriting(std::string("signal-during-").append(toString(std::get<0>(GetParam()))), {},
                           std::get<0>(GetParam()))
    {
    }
};

TEST_P(SignalDuringAnUpdate, AsksAndOnYesWaitsForTheKeyboard)
{
    ASSERT_TRUE(startWriting()) << session.standardError();
    session.signal(std::get<1>(GetParam()));
    const unsigned long question = waitForQuestion();
    ASSERT_NE(question, 0u) << session.standardError();
    ASSERT_NO_FATAL_FAILURE(clickYes(question));
    session.signal(std::get<1>(GetParam()));
    session.pressKey(XK_q, true);
    EXPECT_EQ(waitForQuestion(2s), 0u) << "a confirmed quit asked again";
    expectTheQuitWaitsForTheKeyboard();
}

auto signalName = [](const auto& info) {
    const auto [desktop, number] = info.param;
    return std::string(number == SIGTERM ? "Terminate" : "HangUp").append(desktop == Desktop::Bare ? "" : toString(desktop));
};

INSTANTIATE_TEST_SUITE_P(EndToEnd, SignalDuringAnUpdate, ::testing::Combine(kDesktops, ::testing::Values(SIGTERM, SIGHUP)),
                         signalName);

// A broken pipe is no reason to stop: the update goes on to its success page.
TEST_P(QuitDuringAnUpdate, SigpipeChangesNothing)
{
    ASSERT_TRUE(startWriting()) << session.standardError();
    session.signal(SIGPIPE);
    expectSuccessThenFinish(session);
}

TEST_P(QuitDuringAnUpdate, NoKeepsTheUpdateGoingToItsSuccessPage)
{
    const unsigned long question = askToQuitWhileWriting();
    ASSERT_NE(question, 0u) << session.standardError();
    session.pressKey(XK_Return); // the default answer is No
    ASSERT_TRUE(waitForQuestionGone()) << "the question stays";
    EXPECT_TRUE(session.running());
    expectSuccessThenFinish(session);
}

// The question belongs to its window: a modal dialog over it, which the window manager keeps
// above it and offers no way to minimise; its close button answers as Escape does, "No".
TEST_P(QuitDuringAnUpdate, TheQuestionIsAModalDialogOfTheWindowAndItsCloseAnswersNo)
{
    const unsigned long question = askToQuitWhileWriting();
    ASSERT_NE(question, 0u) << session.standardError();
    EXPECT_EQ(session.transientFor(question), session.window());
    EXPECT_THAT(session.atoms(question, "_NET_WM_WINDOW_TYPE"), ::testing::Contains("_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_THAT(session.atoms(question, "_NET_WM_STATE"), ::testing::Contains("_NET_WM_STATE_MODAL"));
    ASSERT_TRUE(session.requestClose(question));
    ASSERT_TRUE(waitForQuestionGone()) << "the question stays";
    EXPECT_TRUE(session.running());
    expectSuccessThenFinish(session);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, QuitDuringAnUpdate, kDesktops, desktopName);

TEST(EndToEnd, ASlowSwitchShowsRetryAndRetryUpdates)
{
    UpdaterSession session("slow-detach", {{"QOR_SIM_FAULT", "slow-detach"}});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    session.click(rightButtonX, slotY);
    ASSERT_LOOK(session, PageLook::NoUpdateMode, kSwitch);
    EXPECT_TRUE(session.screenshot("no-update-mode"));
    // A RETRY before the keyboard has switched finds nothing and stays: try again, a few times.
    bool writing = false;
    for (int attempt = 0; attempt < 5 && !writing; ++attempt) {
        session.click(rightButtonX, slotY);
        writing = session.waitForLook(PageLook::Updating, 10s);
    }
    ASSERT_TRUE(writing) << session.standardError();
    expectSuccessThenFinish(session);
}

// A keyboard left in update mode (an earlier update cut short) is offered the update, with no
// installed version to show, and the update brings it back.
TEST(EndToEnd, AKeyboardAlreadyInUpdateModeIsOfferedTheUpdateAndComesBack)
{
    UpdaterSession session("dfu-mode", {{"QOR_SIM_MODE", "dfu"}});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    EXPECT_TRUE(session.screenshot("update-available"));
    session.click(rightButtonX, slotY);
    ASSERT_LOOK(session, PageLook::Updating, kSwitch);
    expectSuccessThenFinish(session);
}

TEST(EndToEnd, AKeyboardPluggedInLaterIsFoundByRescan)
{
    UpdaterSession session("plug-in-later", {{"QOR_SIM_PLUG_IN", "1500"}});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::NoKeyboard, kStart);
    EXPECT_TRUE(session.screenshot("no-keyboard"));
    bool found = false;
    for (int attempt = 0; attempt < 10 && !found; ++attempt) {
        session.click(rightButtonX, slotY);
        found = session.waitForLook(PageLook::UpdateAvailable, 3s);
    }
    ASSERT_TRUE(found) << session.standardError();
    session.click(leftButtonX, slotY);
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    expectUntouched(session);
}

TEST(EndToEnd, NoKeyboardStaysOnTheConnectPage)
{
    UpdaterSession session("no-keyboard", {{"QOR_SIM_PLUG_IN", "never"}});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::NoKeyboard, kStart);
    session.click(rightButtonX, slotY); // RESCAN
    // Still the same page a while later (the search answers within this bound).
    EXPECT_FALSE(session.waitForLook(PageLook::UpdateAvailable, 3s));
    EXPECT_EQ(session.lookNow(), PageLook::NoKeyboard);
    session.click(leftButtonX, slotY);
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    EXPECT_EQ(session.simSummary().at("mode"), "none");
}

// The other models show their own picture; the rest of the page is the same.
class OtherModels : public ::testing::TestWithParam<const char*> {};

TEST_P(OtherModels, ShowTheirOwnPicture)
{
    auto picture = [](const std::string& model) {
        UpdaterSession session("model-" + model, {{"QOR_SIM_MODEL", model}});
        std::vector<std::uint32_t> pixels;
        if (session.start() && session.waitForWindow(kStart) && session.waitForLook(PageLook::UpdateAvailable, kStart))
            pixels = session.pixels(pictureLeft, pictureTop, pictureWidth, pictureHeight);
        session.screenshot("update-available");
        session.click(leftButtonX, slotY);
        EXPECT_EQ(session.waitForExit(kExit), 0) << model << "\n" << session.standardError();
        return pixels;
    };
    const std::vector<std::uint32_t> model49 = picture("49");
    const std::vector<std::uint32_t> other = picture(GetParam());
    ASSERT_FALSE(model49.empty());
    ASSERT_EQ(other.size(), model49.size());
    EXPECT_NE(other, model49);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, OtherModels, ::testing::Values("25", "61"),
                         [](const auto& info) { return std::string("Model").append(info.param); });

TEST(EndToEnd, ASecondInstanceSaysSoAndLeavesTheFirstAlone)
{
    UpdaterSession session("second-instance", {});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    std::string error;
    EXPECT_EQ(session.runAnother(error), 0);
    EXPECT_NE(error.find("another instance is already running for this user"), std::string::npos) << error;
    EXPECT_EQ(session.countWindows("Vessa Firmware Updater"), 1);
    EXPECT_TRUE(session.running());
    session.click(leftButtonX, slotY);
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
}

TEST(EndToEnd, AboutOpensOverThePageAndAClickClosesIt)
{
    UpdaterSession session("about", {});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    session.click(aboutButtonX, aboutButtonY);
    ASSERT_LOOK(session, PageLook::About, 10s);
    EXPECT_TRUE(session.screenshot("about"));
    session.click(windowX, windowY);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, 10s);
    session.click(leftButtonX, slotY);
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
}

} // namespace
} // namespace e2e
