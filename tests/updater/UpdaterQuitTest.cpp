#include "UpdaterFixture.h"

#include "gp/Assertion.h"
#include "gp/Message.h"
#include "updater/FirmwareUpdaterApp.h"

#include <condition_variable>
#include <mutex>
#include <thread>


namespace updater_test {
namespace {

using Qor::FirmwareUpdaterApp;
using Qor::GP::Message;

/// The block the download waits at while the test quits.
constexpr std::uint32_t kHeldBlock = 300;

enum class eQuitPath { Command, CloseButton, TerminateRequest };

class UpdaterQuitTest : public UpdaterTest {
protected:
    void TearDown() override
    {
        openGate();
        if (m_watchdog.joinable())
            m_watchdog.join();
        UpdaterTest::TearDown();
    }

    void requestClose() { display().requestClose(mainWindowNumber()); }
    void terminateRequest() { appkit::Application::terminate(nullptr); }

    /// Launched, the worker started and held in the middle of the download.
    void startHeldUpdate()
    {
        attachKeyboard(kHeldBlock);
        launch();
        ASSERT_TRUE(isRunning());
        ASSERT_NO_FATAL_FAILURE(startUpdate());
        ASSERT_TRUE(m_pKeyboard->statusGate().waitForWaiter());
        ASSERT_TRUE(m_module->isUpdateWorkerRunning());
        // A program that shuts down while the download is held waits for the worker for good:
        // the gate opens by itself after a while of real time, so that broken code fails
        // instead of hanging.
        m_watchdog = std::thread([this] {
            std::unique_lock lock(m_mtx);
            if (!m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_bGateOpened; }))
                m_pKeyboard->statusGate().open();
        });
    }

    void openGate()
    {
        {
            std::lock_guard lock(m_mtx);
            m_bGateOpened = true;
        }
        m_cv.notify_all();
        if (m_pKeyboard)
            m_pKeyboard->statusGate().open();
    }

    /// The Quit item and Ctrl+Q, the window's close button, the system's terminate request
    /// (and SIGTERM or SIGINT, which become one).
    std::thread m_watchdog;
    std::mutex m_mtx;
    std::condition_variable m_cv;
    bool m_bGateOpened = false;

    void quitBy(eQuitPath path)
    {
        switch (path) {
        case eQuitPath::Command:
            quitCommand();
            break;
        case eQuitPath::CloseButton:
            requestClose();
            break;
        case eQuitPath::TerminateRequest:
            terminateRequest();
            break;
        }
    }
};

struct tAnswerRow {
    const char* name;
    eQuitPath path;
    int answer;
};

class UpdaterQuitAnswerTest : public UpdaterQuitTest, public testing::WithParamInterface<tAnswerRow> {};

TEST_P(UpdaterQuitAnswerTest, DuringAnUpdateOnlyYesQuitsAndTheWindowStaysUntilTheWorkerEnds)
{
    const tAnswerRow& row = GetParam();
    ASSERT_NO_FATAL_FAILURE(startHeldUpdate());
    m_alerts->pushAnswer(row.answer);
    quitBy(row.path);
    pump();
    ASSERT_EQ(m_alerts->shown().size(), 1u);
    const appkit::AlertDescription& asked = m_alerts->shown()[0];
    EXPECT_EQ(asked.message, FirmwareUpdaterApp::kQuitQuestion);
    EXPECT_EQ(asked.caption, "VESSA FIRMWARE UPDATER");
    ASSERT_EQ(asked.buttons.size(), 2u);
    EXPECT_EQ(asked.buttons[0].tag, Message::eButtonYes);
    EXPECT_EQ(asked.buttons[1].tag, Message::eButtonNo);
    EXPECT_EQ(asked.defaultTag, Message::eButtonNo);

    // Whatever the answer, nothing ends while the worker writes.
    ASSERT_TRUE(isRunning());
    const bool confirmed = row.answer == Message::eButtonYes;
    EXPECT_EQ(app()->isQuitRequested(), confirmed);
    if (!confirmed) {
        // The update goes on and its result is shown; the program stays.
        openGate();
        EXPECT_TRUE(serveUntil([&] { return !wizard() || wizard()->getState() != Qor::UpdateWizardMainWidget::Updating; }));
        ASSERT_TRUE(isRunning());
        EXPECT_EQ(wizard()->getState(), Qor::UpdateWizardMainWidget::UpdateSuccessful);
        EXPECT_EQ(shownWindows().size(), 1u);
        EXPECT_EQ(m_pKeyboard->receivedImage(), m_expectedImage);
        return;
    }

    // Confirmed once: further quits ask nothing and close nothing.
    quitCommand();
    requestClose();
    terminateRequest();
    pump();
    EXPECT_EQ(m_alerts->shown().size(), 1u);

    // The window stays on page 3 and the run loop serves while the worker writes; then
    // everything ends.
    EXPECT_EQ(shownWindows().size(), 1u);
    EXPECT_TRUE(isRunning());
    openGate();
    bool windowKept = true;
    EXPECT_TRUE(serveUntil([&] {
        if (m_module->isUpdateWorkerRunning() &&
            (shownWindows().size() != 1 || !wizard() || wizard()->getState() != Qor::UpdateWizardMainWidget::Updating))
            windowKept = false;
        return !isRunning();
    }));
    EXPECT_TRUE(windowKept);
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_FALSE(Qor::GP::Lib::s_bInitialized);

    // The keyboard got the whole image and was sent back to normal mode, with nothing after,
    // and the program ended only once it was back.
    EXPECT_EQ(m_pKeyboard->receivedImage(), m_expectedImage);
    ASSERT_FALSE(m_bus->transfers().empty());
    EXPECT_EQ(m_bus->transfers().back().setup.bRequest, 0xF3);
    const auto reports = m_bus->keyboardReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].present && !reports[0].dfuMode) << "the program ended with the keyboard away";
    EXPECT_EQ(reports[0].history.returnsToNormal, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UpdaterQuitAnswerTest,
    testing::Values(tAnswerRow{"YesToTheQuitCommand", eQuitPath::Command, Message::eButtonYes},
                    tAnswerRow{"YesToTheCloseButton", eQuitPath::CloseButton, Message::eButtonYes},
                    tAnswerRow{"YesToTheTerminateRequest", eQuitPath::TerminateRequest, Message::eButtonYes},
                    tAnswerRow{"NoToTheQuitCommand", eQuitPath::Command, Message::eButtonNo},
                    tAnswerRow{"NoToTheCloseButton", eQuitPath::CloseButton, Message::eButtonNo},
                    tAnswerRow{"NoToTheTerminateRequest", eQuitPath::TerminateRequest, Message::eButtonNo},
                    tAnswerRow{"AFailedAlert", eQuitPath::Command, -1}),
    [](const testing::TestParamInfo<tAnswerRow>& info) { return std::string(info.param.name); });

struct tNoQuestionRow {
    const char* name;
    bool afterAnUpdate;
    eQuitPath path;
};

class UpdaterQuitWithNoUpdateTest : public UpdaterQuitTest, public testing::WithParamInterface<tNoQuestionRow> {};

TEST_P(UpdaterQuitWithNoUpdateTest, BeforeAndAfterAnUpdateTheQuitAsksNothingAndEndsAtOnce)
{
    const tNoQuestionRow& row = GetParam();
    attachKeyboard();
    launch();
    ASSERT_TRUE(isRunning());
    if (row.afterAnUpdate) {
        ASSERT_NO_FATAL_FAILURE(startUpdate());
        ASSERT_TRUE(serveUntil([&] { return wizard()->getState() == Qor::UpdateWizardMainWidget::UpdateSuccessful; }));
    }
    const std::size_t sent = m_bus->transfers().size();

    quitBy(row.path);
    pump();
    EXPECT_TRUE(m_alerts->shown().empty());
    EXPECT_FALSE(isRunning());
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_FALSE(Qor::GP::Lib::s_bInitialized);
    // The quit itself sends the keyboard nothing.
    EXPECT_EQ(m_bus->transfers().size(), sent);
    EXPECT_EQ(m_pKeyboard->receivedImage().empty(), !row.afterAnUpdate);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, UpdaterQuitWithNoUpdateTest,
    testing::Values(tNoQuestionRow{"BeforeByTheQuitCommand", false, eQuitPath::Command},
                    tNoQuestionRow{"BeforeByTheCloseButton", false, eQuitPath::CloseButton},
                    tNoQuestionRow{"BeforeByATerminateRequest", false, eQuitPath::TerminateRequest},
                    tNoQuestionRow{"AfterByTheQuitCommand", true, eQuitPath::Command},
                    tNoQuestionRow{"AfterByTheCloseButton", true, eQuitPath::CloseButton},
                    tNoQuestionRow{"AfterByATerminateRequest", true, eQuitPath::TerminateRequest}),
    [](const testing::TestParamInfo<tNoQuestionRow>& info) { return std::string(info.param.name); });

int g_iPreviousHandlerCalls = 0;
void previousTerminationHandler() { ++g_iPreviousHandlerCalls; }

TEST_F(UpdaterQuitTest, AFailedAssertionWaitsForTheWorkersWholeRoadThenEnds)
{
    using Qor::GP::Assertion;
    g_iPreviousHandlerCalls = 0;
    Assertion::s_TerminationHandler = &previousTerminationHandler;
    // The worker stops in the keyboard's time to come back, after the whole image.
    m_clock.setHold(true);
    ASSERT_NO_FATAL_FAILURE(startHeldUpdate());
    openGate();
    ASSERT_TRUE(m_clock.waitForHeld(1));
    ASSERT_TRUE(m_module->isUpdateWorkerRunning());

    // What a failed assertion on the main thread calls before the process ends.
    std::atomic<bool> asserting{false};
    std::thread releaser([&] {
        asserting.wait(false);
        m_clock.setHold(false);
    });
    asserting.store(true);
    asserting.notify_one();
    ASSERT_NE(Assertion::s_TerminationHandler, nullptr);
    Assertion::s_TerminationHandler();
    const bool runningAtReturn = m_module->isUpdateWorkerRunning();
    releaser.join();
    EXPECT_FALSE(runningAtReturn);
    EXPECT_EQ(g_iPreviousHandlerCalls, 1);
    EXPECT_TRUE(m_module->wasKeyboardUpdated());
    EXPECT_EQ(m_pKeyboard->receivedImage(), m_expectedImage);

    // With no worker it returns at once; after the quit the previous handler is back.
    Assertion::s_TerminationHandler();
    EXPECT_EQ(g_iPreviousHandlerCalls, 2);
    quitCommand();
    EXPECT_TRUE(serveUntil([&] { return !isRunning(); }));
    EXPECT_EQ(Assertion::s_TerminationHandler, &previousTerminationHandler);
    Assertion::s_TerminationHandler = nullptr;
}

} // namespace
} // namespace updater_test
