/*
 * Drives the update wizard's page logic with a scripted fake of its five device callbacks, so each
 * test decides what every connect, reset, update, perform and info call answers, then compares the
 * order of calls, the page reached and what each page shows. FakeDevice logs each call as a short
 * token and fails the test on a call it has no answer for, or on a connect, reset, update or info
 * call while the update still runs. The test stores the worker's final result itself, through the
 * pointer perform captured. A counting application takes the place of quitting, so onQuit and key
 * presses are checked by the number of quits posted. The fixture's tick and click drive timers and
 * the mouse, and WizardKeys adds key presses and the name of the focused widget.
 */
#include "updater/UpdateWizardMainWidget.h"

#include "platform/Clock.h"
#include "uia/AppModule.h"
#include "uia/Application.h"
#include "updater/WizardAttributes.h"
#include "WizardFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace Qor;
using testing_support::WizardFixture;
using Page = UpdateWizardMainWidget::eWizardState;

/// What getDeviceInfo answers.
struct Reading {
    std::string serial;
    std::uint16_t productId = 0;
    std::string installed;
    bool available = false;
};
// What read hands out when no keyboard answers: empty serial, product 0 and no update; run reads
// it once before its first connect, as the "info normal-" logs show.
const Reading kNone{};
// The only readings with available set carry the old version; that 0.4.0 stays in the installed
// row whenever the update then fails.
const Reading kOld{"VS49-1", 0x1740, "0.4.0", true};
const Reading kCurrent{"VS49-1", 0x1740, "0.4.1", false};
const Reading kOtherCurrent{"VS49-2", 0x1740, "0.4.1", false};
// In the rows below, 0x1740 and 0x1742 both show the Vessa49 picture, 0x1742 being taken as the
// keyboard still in update mode, while 0x1790 keeps the plain Vessa picture.
const Reading kStillInDfu{"VS49-1", 0x1742, "0.4.1", false};
// Found in update mode, the installed version is not shown: the repair row ends with "-" as
// installed although this reading carries one.
const Reading kFoundInDfu{"VS49-1", 0x1742, "1.0.0", false};
const Reading kOld61{"VS61-1", 0x1750, "0.4.0", true};
const Reading kUnknownModel{"VS99-1", 0x1790, "0.4.0", true};

/// The answers the callbacks give during one step, each list in call order.
struct Answers {
    // Each list is used front first by the callback of the same name; an empty list means that
    // callback must not be called during the step.
    std::vector<bool> normal = {};
    std::vector<bool> reset = {};
    std::vector<bool> update = {};
    std::vector<bool> perform = {};
    std::vector<Reading> readings = {};
};

/// The five callbacks, answering from a script and logging each call. Any call while an
/// update runs (state 3, result 0) fails the test: the device then belongs to the worker.
class FakeDevice {
public:
    // A reference, so checkNotUpdating and perform see the wizard's live state and its own result
    // object; the wizard must outlive this fake.
    explicit FakeDevice(const UpdateWizardMainWidget& wizard) : m_wizard(wizard) {}

    // Replaces any answers left from the previous step rather than adding to them, so leftovers
    // must be caught by checkUsedUp before the next expect.
    void expect(const Answers& answers)
    {
        m_normal.assign(answers.normal.begin(), answers.normal.end());
        m_reset.assign(answers.reset.begin(), answers.reset.end());
        m_update.assign(answers.update.begin(), answers.update.end());
        m_perform.assign(answers.perform.begin(), answers.perform.end());
        m_readings.assign(answers.readings.begin(), answers.readings.end());
    }
    /// Every answer was asked for.
    void checkUsedUp() const
    {
        EXPECT_TRUE(m_normal.empty() && m_reset.empty() && m_update.empty() && m_perform.empty() &&
                    m_readings.empty())
            << "answers left";
    }
    /// The worker's last store.
    void finishUpdate(std::int32_t result)
    {
        // Valid only after perform has run, since m_pResult is captured there; the failed
        // assertion returns early from this helper.
        ASSERT_NE(m_pResult, nullptr);
        // Stores as the worker would at its end; the wizard takes it on a later tick, as the
        // transition rows show.
        m_pResult->store(result, std::memory_order_release);
    }
    std::string takeLog()
    {
        std::string log = m_log;
        m_log.clear();
        return log;
    }

    void run(UpdateWizardMainWidget& wizard)
    {
        // Passes the callbacks in the order run takes them: normal-mode connect, reset into update
        // mode, update-mode connect, perform, then the info reader. Each lambda captures this, so
        // the fake must outlive the wizard's calls.
        wizard.run([this] { return answer("normal", m_normal); }, [this] { return answer("reset", m_reset); },
                   [this] { return answer("update", m_update); },
                   [this](UpdateResult& result) { return perform(result); },
                   [this](HDK2::USBDeviceInfo& info, std::string& installed, std::string& updater, bool& available) {
                       read(info, installed, updater, available);
                   });
    }

private:
    void checkNotUpdating(const char* name)
    {
        // The update counts as running only while the result is still 0; once a result is stored,
        // the wizard may search again while still on page 3, which the "update succeeds" row
        // needs.
        if (m_wizard.getState() == Page::Updating && m_wizard.getUpdateResult().load() == 0)
            ADD_FAILURE() << name << " called while the update runs";
    }
    // Entries are joined by single spaces, giving logs such as "info normal+ info".
    void log(const std::string& entry) { m_log += (m_log.empty() ? "" : " ") + entry; }
    bool answer(const char* name, std::deque<bool>& answers)
    {
        checkNotUpdating(name);
        // An unscripted call is reported and answered false, so the wizard follows its failure
        // path and the test still reaches its other checks.
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected " << name;
            return false;
        }
        const bool a = answers.front();
        answers.pop_front();
        log(std::string(name) + (a ? "+" : "-"));
        return a;
    }
    bool perform(UpdateResult& result)
    {
        // performUpdate must get the wizard's own result object, still 0, since getUpdateResult
        // and checkNotUpdating read that object.
        EXPECT_EQ(&result, &m_wizard.getUpdateResult());
        EXPECT_EQ(result.load(), 0);
        // Remembered before the answer is checked, so finishUpdate still works after an unexpected
        // perform.
        m_pResult = &result;
        if (m_perform.empty()) {
            ADD_FAILURE() << "unexpected perform";
            return false;
        }
        const bool a = m_perform.front();
        m_perform.pop_front();
        log(a ? "perform+" : "perform-");
        // A refused worker leaves -1, so the failed page that follows quotes "(error -1)".
        if (!a)
            result.store(-1);
        return a;
    }
    void read(HDK2::USBDeviceInfo& info, std::string& installed, std::string& updater, bool& available)
    {
        checkNotUpdating("info");
        // Every read must get a fresh info and empty outputs; anything left in them would mean a
        // previous reading is reused.
        EXPECT_EQ(info, HDK2::USBDeviceInfo{});
        EXPECT_TRUE(installed.empty() && updater.empty() && !available);
        log("info");
        // With no answer left, the outputs are still filled from kNone, so the wizard sees no
        // keyboard rather than stale data.
        const Reading r = m_readings.empty() ? kNone : m_readings.front();
        if (m_readings.empty())
            ADD_FAILURE() << "unexpected info";
        else
            m_readings.pop_front();
        // The newest version is always reported as 0.4.1, which is why every view's rows begin
        // with 0.4.1.
        updater = "0.4.1";
        info.serialNumber = r.serial;
        info.productId = r.productId;
        installed = r.installed;
        available = r.available;
    }

    const UpdateWizardMainWidget& m_wizard;
    std::deque<bool> m_normal, m_reset, m_update, m_perform;
    std::deque<Reading> m_readings;
    UpdateResult* m_pResult = nullptr;
    std::string m_log;
};

// Gives "-" for an attribute that is not set, so views can show a missing state as text.
std::string attributeOf(const PXL::Widget& w, const qor::symbol& key)
{
    const std::string* value = w.getAttributes().getAttribute(key);
    return value ? *value : "-";
}

/// Counts the quits the wizard posts.
class QuitCountingApplication : public UIA::Application {
public:
    // Counting in place of quitting keeps the test process alive and lets each test check how many
    // quits an action posted.
    void postQuit() override { ++quits; }
    int quits = 0;
};
class QuitCountingModule : public UIA::AppModule {
public:
    bool init() override { return attachApplication(new QuitCountingApplication); }
    void deInit(bool) override { destroyApplication(); }
    // The cast holds only while the application attached is the one init created.
    [[nodiscard]] int quits() const { return static_cast<QuitCountingApplication*>(getApplication())->quits; }
};

class UpdateWizardStateMachineTest : public WizardFixture {
protected:
    void SetUp() override
    {
        WizardFixture::SetUp();
        // A fatal failure here ends SetUp, and Google Test then does not run the test body.
        ASSERT_TRUE(module.create());
    }
    void TearDown() override
    {
        WizardFixture::TearDown();
        module.destroyApplication();
    }

    /// The page as the user sees it: the information text, the buttons, the attributes and
    /// the wheel, on one line.
    [[nodiscard]] std::string pageView() const
    {
        const auto& w = *wizard;
        const auto button = [](const PXL::Button& b) {
            // An inactive button shows as "[]" whatever its text, so a disabled button's label
            // never enters the view.
            return b.isActive() ? "[" + b.getText() + " focus=" + attributeOf(b, s_symHasFocus) + "]" : std::string("[]");
        };
        // For page 0 with no keyboard this gives the string checked in the first test, ending " |
        // rows 0.4.1 - - product=Vessa"; tests cut it at " | rows" or after "rows " to check each
        // half.
        return w.getInfoText()->getText() + " | " + button(*w.getActionButton()) + " " + button(*w.getQuitButton()) +
               " | background=" + attributeOf(*w.getInfoPanel(), s_symBackground) +
               " icon=" + attributeOf(*w.getInfoIcon(), s_symIcon) + (w.getInfoIcon()->isActive() ? "" : " (hidden)") +
               " state=" + attributeOf(*w.getInstalledValue(), s_symState) +
               " veil=" + (w.getDeviceImageOverlay()->isActive() ? "on" : "off") +
               " wheel=" + (w.getProgressWheel()->isActive() ? "on" : "off") +
               (w.getProgressWheel()->isRunning() ? " running" : "") +
               " | rows " + w.getNewestValue()->getText() + " " + w.getInstalledValue()->getText() + " " +
               w.getSerialNumberValue()->getText() + " product=" + attributeOf(*w.getDeviceImage(), s_symProduct);
    }

    QuitCountingModule module;
    platform::ManualClock clock;
    platform::ScopedClock clockScope{clock};
    // Bound to the wizard the base fixture holds when this fixture is built; tests that replace
    // wizard build their own FakeDevice.
    FakeDevice device{*wizard};
};

TEST_F(UpdateWizardStateMachineTest, PagesShowTheirTextsButtonsAndAttributes)
{
    // run reads the device info once and tries one normal connect; both find no keyboard.
    device.expect({{false}, {}, {}, {}, {kNone}});
    device.run(*wizard);
    attach();
    using Show = void (UpdateWizardMainWidget::*)();
    // The show methods are called one after another, so what a page does not set stays as the page
    // before left it, as the last row's state=success does.
    const std::pair<Show, std::string> rows[] = {
        {&UpdateWizardMainWidget::showPageNoUpdateAvailable,
         "Currently there is no newer firmware for your VESSA-SERIES Keyboard. | [] [QUIT focus=true] | "
         "background=ok icon=ok state=success veil=off wheel=off"},
        {&UpdateWizardMainWidget::showPageUpdateAvailable,
         "A firmware update is available for your VESSA-SERIES Keyboard. To update the firmware now, close all "
         "internet browser software and click UPDATE. To update the firmware later, click QUIT. | "
         "[UPDATE focus=true] [QUIT focus=false] | background=info icon=error state=fail veil=off wheel=off"},
        {&UpdateWizardMainWidget::showPageUpdating,
         "Please stand by while your VESSA-SERIES Keyboard is being updated and do not disconnect it from USB. | [] "
         "[] | background=info icon=error (hidden) state=neutral veil=off wheel=on running"},
        {&UpdateWizardMainWidget::showPageNoUpdateMode,
         "Your VESSA-SERIES Keyboard failed to boot into firmware update mode and could not be properly updated. To "
         "boot your VESSA-SERIES Keyboard into firmware update mode, please power-cycle it and click RETRY. | "
         "[RETRY focus=true] [QUIT focus=false] | background=error icon=error state=neutral veil=off wheel=off"},
        {&UpdateWizardMainWidget::showPageUpdateFailed,
         "An error occurred while updating your VESSA-SERIES Keyboard (error 0). Please disconnect the VESSA-SERIES "
         "Keyboard, unpower it and quit the Vessa Firmware Updater. Then reconnect the VESSA-SERIES Keyboard, "
         "restart Vessa Firmware Updater and try performing the update again. Alternatively contact the Qor "
         "Technical Support. | [] [QUIT focus=true] | background=error icon=error state=neutral veil=off wheel=off"},
        {&UpdateWizardMainWidget::showPageUpdateSuccessful,
         "The firmware of your VESSA-SERIES Keyboard was successfully updated. | [] [FINISH focus=true] | "
         "background=ok icon=ok state=success veil=off wheel=off"},
        // Page 0 again: the rows are reset, the rest is left as it was.
        {&UpdateWizardMainWidget::showPageNoDeviceConnected,
         "Please connect your VESSA-SERIES Keyboard and click RESCAN. | [RESCAN focus=true] [FINISH focus=false] | "
         "background=info icon=error state=success veil=off wheel=off"},
    };
    // The first page, as run shows it when no keyboard is there.
    EXPECT_EQ(pageView(), "Please connect your VESSA-SERIES Keyboard and click RESCAN. | [RESCAN focus=true] "
                          "[QUIT focus=false] | background=info icon=error state=- veil=on wheel=off | rows 0.4.1 - - "
                          "product=Vessa");
    for (const auto& [show, expected] : rows) {
        // Showing page 0 resets the rows by reading the device again, so only that row needs one
        // more info answer.
        if (show == &UpdateWizardMainWidget::showPageNoDeviceConnected)
            device.expect({{}, {}, {}, {}, {kNone}});
        (wizard.get()->*show)();
        const std::string view = pageView();
        // Only the part before " | rows" is compared; the rows are checked in the transition test.
        EXPECT_EQ(view.substr(0, view.find(" | rows")), expected);
        // Whenever the action button is inactive its text must be "<disabled>"; an active button
        // passes without a check.
        EXPECT_EQ(wizard->getActionButton()->isActive() ? "" : wizard->getActionButton()->getText(),
                  wizard->getActionButton()->isActive() ? "" : "<disabled>");
    }
    device.checkUsedUp();
}

TEST_F(UpdateWizardStateMachineTest, TransitionsCallTheDeviceInOrder)
{
    struct Step {
        char event;  // r run, a action, t tick, q quit
        Answers answers;
        std::string log;
        Page page;
        std::optional<std::int32_t> finish = std::nullopt;  // the worker's result, stored before the step
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        std::string rowsAfter;  // newest, installed, serial and product after the last step
        // Compared exactly with what the manual clock recorded, so an extra or missing wait fails
        // the row.
        std::vector<platform::ManualClock::tSleep> sleeps = {};
    };
    const platform::ManualClock::tSleep plain5s{5000, false};
    // After the update ends with 1, the wizard connects in normal mode and reads the info twice.
    // It looks once more after the five-second wait when the first search finds nothing, another
    // serial or the update-mode product, but fails at once when the same keyboard returns with the
    // old version. A stored -2 or a refused perform reaches the failed page without a device call.
    const Row rows[] = {
        {"no keyboard: RESCAN stays on page 0",
         {{'r', {{false}, {}, {}, {}, {kNone}}, "info normal-", Page::NoDeviceConnected},
          {'a', {{false}}, "normal-", Page::NoDeviceConnected},
          {'t', {}, "", Page::NoDeviceConnected}},
         "0.4.1 - - product=Vessa"},
        {"RESCAN finds a current keyboard",
         {{'r', {{false}, {}, {}, {}, {kNone}}, "info normal-", Page::NoDeviceConnected},
          {'a', {{true}, {}, {}, {}, {kCurrent}}, "normal+ info", Page::NoUpdateAvailable},
          {'a', {}, "", Page::NoUpdateAvailable}},
         "0.4.1 0.4.1 VS49-1 product=Vessa49"},
        {"an unknown model keeps the picture",
         {{'r', {{true}, {}, {}, {}, {kNone, kUnknownModel}}, "info normal+ info", Page::UpdateAvailable}},
         "0.4.1 0.4.0 VS99-1 product=Vessa"},
        {"a keyboard in update mode is offered the repair",
         {{'r', {{true}, {}, {}, {}, {kNone, kFoundInDfu}}, "info normal+ info", Page::UpdateAvailable},
          {'a', {{}, {true}, {}, {true}}, "reset+ perform+", Page::Updating}},
         "0.4.1 - VS49-1 product=Vessa49"},
        {"update succeeds",
         {{'r', {{true}, {}, {}, {}, {kNone, kOld}}, "info normal+ info", Page::UpdateAvailable},
          {'a', {{}, {true}, {}, {true}}, "reset+ perform+", Page::Updating},
          {'t', {}, "", Page::Updating},
          {'t', {{true}, {}, {}, {}, {kCurrent, kCurrent}}, "normal+ info info", Page::UpdateSuccessful, 1},
          {'t', {}, "", Page::UpdateSuccessful},
          {'a', {}, "", Page::UpdateSuccessful}},
         "0.4.1 0.4.1 VS49-1 product=Vessa49"},
        {"found only on the second look",
         {{'r', {{true}, {}, {}, {}, {kNone, kOld}}, "info normal+ info", Page::UpdateAvailable},
          {'a', {{}, {true}, {}, {true}}, "reset+ perform+", Page::Updating},
          {'t', {{false, true}, {}, {}, {}, {kCurrent, kCurrent}}, "normal- normal+ info info",
           Page::UpdateSuccessful, 1}},
         "0.4.1 0.4.1 VS49-1 product=Vessa49",
         {plain5s}},
        {"not found after the update",
         {{'r', {{true}, {}, {}, {}, {kNone, kOld}}, "info normal+ info", Page::UpdateAvailable},
          {'a', {{}, {true}, {}, {true}}, "reset+ perform+", Page::Updating},
          {'t', {{false, false}}, "normal- normal-", Page::UpdateFailed, 1}},
         "0.4.1 0.4.0 VS49-1 product=Vessa49",
         {plain5s}},
        {"back with another version",
         {{'r', {{true}, {}, {}, {}, {kNone, kOld}}, "info normal+ info", Page::UpdateAvailable},
          {'a', {{}, {true}, {}, {true}}, "reset+ perform+", Page::Updating},
          {'t', {{true}, {}, {}, {}, {kOld, kOld}}, "normal+ info info", Page::UpdateFailed, 1}},
         "0.4.1 0.4.0 VS49-1 product=Vessa49"},
        {"another keyboard answers after the update",
         {{'r', {{true}, {}, {}, {}, {kNone, kOld}}, "info normal+ info", Page::UpdateAvailable},
          {'a', {{}, {true}, {}, {true}}, "reset+ perform+", Page::Updating},
          {'t', {{true, true}, {}, {}, {}, {kOtherCurrent, kOtherCurrent}}, "normal+ info normal+ info",
           Page::UpdateFailed, 1}},
         "0.4.1 0.4.0 VS49-1 product=Vessa49",
         {plain5s}},
        {"the keyboard is still in update mode after the update",
         {{'r', {{true}, {}, {}, {}, {kNone, kOld}}, "info normal+ info", Page::UpdateAvailable},
          {'a', {{}, {true}, {}, {true}}, "reset+ perform+", Page::Updating},
          {'t', {{true, true}, {}, {}, {}, {kStillInDfu, kStillInDfu}}, "normal+ info normal+ info",
           Page::UpdateFailed, 1}},
         "0.4.1 0.4.0 VS49-1 product=Vessa49",
         {plain5s}},
        {"download failed",
         {{'r', {{true}, {}, {}, {}, {kNone, kOld}}, "info normal+ info", Page::UpdateAvailable},
          {'a', {{}, {true}, {}, {true}}, "reset+ perform+", Page::Updating},
          {'t', {}, "", Page::UpdateFailed, -2},
          {'t', {}, "", Page::UpdateFailed}},
         "0.4.1 0.4.0 VS49-1 product=Vessa49"},
        {"the worker is refused",
         {{'r', {{true}, {}, {}, {}, {kNone, kOld}}, "info normal+ info", Page::UpdateAvailable},
          {'a', {{}, {true}, {}, {false}}, "reset+ perform-", Page::UpdateFailed}},
         "0.4.1 0.4.0 VS49-1 product=Vessa49"},
        {"no update mode, then RETRY",
         {{'r', {{true}, {}, {}, {}, {kNone, kOld}}, "info normal+ info", Page::UpdateAvailable},
          {'a', {{}, {false}}, "reset-", Page::NoUpdateMode},
          {'a', {{false}, {}, {false}}, "update- normal-", Page::NoUpdateMode},
          {'a', {{true}, {false}, {false}, {}, {kOld}}, "update- normal+ info reset-", Page::NoUpdateMode},
          // Another keyboard answers the search: it is neither reset nor written.
          {'a', {{true}, {}, {false}, {}, {kOtherCurrent}}, "update- normal+ info", Page::NoUpdateMode},
          {'a', {{true}, {true}, {false}, {true}, {kOld}}, "update- normal+ info reset+ perform+", Page::Updating},
          {'q', {}, "", Page::Updating}},
         "0.4.1 0.4.0 VS49-1 product=Vessa49"},
        {"RETRY finds it in update mode; the worker is refused",
         {{'r', {{true}, {}, {}, {}, {kNone, kOld}}, "info normal+ info", Page::UpdateAvailable},
          {'a', {{}, {false}}, "reset-", Page::NoUpdateMode},
          {'a', {{}, {}, {true}, {false}}, "update+ perform-", Page::UpdateFailed}},
         "0.4.1 0.4.0 VS49-1 product=Vessa49"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Takes the previous row's wizard out of the pane before the pointer is replaced; the "r"
        // step's attach puts the new one in.
        pane.setRoot(nullptr, "");
        wizard = testing_support::makeWizard();
        // A local fake, because the fixture's device is bound to the wizard that was just
        // replaced.
        FakeDevice fake(*wizard);
        // The clock and the module live across rows, so sleeps are cleared and the quit count
        // taken per row.
        clock.clearSleeps();
        const int quitsBefore = module.quits();
        int stepNo = 0;
        for (const Step& step : row.steps) {
            SCOPED_TRACE(++stepNo);
            fake.expect(step.answers);
            // Stored before the event, so a tick in this step is the first to see the result.
            if (step.finish)
                fake.finishUpdate(*step.finish);
            switch (step.event) {
            case 'r':
                fake.run(*wizard);
                attach();
                break;
            case 'a':
                wizard->onAction();
                break;
            case 't':
                tick();
                break;
            case 'q':
                wizard->onQuit();
                // Quitting does nothing while the update runs: no quit is posted.
                EXPECT_EQ(module.quits(), quitsBefore);
                break;
            }
            // Log, page and leftover answers are checked after every step, so a call that belongs
            // to another step fails here.
            EXPECT_EQ(fake.takeLog(), step.log);
            EXPECT_EQ(wizard->getState(), step.page);
            fake.checkUsedUp();
        }
        const std::string view = pageView();
        // The rows after "rows ", for instance "0.4.1 0.4.0 VS49-1 product=Vessa49" after a failed
        // update, where installed still shows the old version.
        EXPECT_EQ(view.substr(view.find("rows ") + 5), row.rowsAfter);
        EXPECT_EQ(clock.sleeps(), row.sleeps);
        if (wizard->getState() == Page::UpdateFailed) {
            // The failed page must quote the stored code, for instance "(error -2)" after the
            // failed download or "(error -1)" for a refused worker.
            const std::string code = "(error " + std::to_string(wizard->getUpdateResult().load()) + ")";
            EXPECT_NE(wizard->getInfoText()->getText().find(code), std::string::npos);
        }
        // Every page but the busy one lets the user quit.
        if (wizard->getState() != Page::Updating) {
            wizard->onQuit();
            EXPECT_EQ(module.quits(), quitsBefore + 1);
        }
    }
}

TEST_F(UpdateWizardStateMachineTest, TheWheelTurnsOnTheTicksUntilTheResultComes)
{
    // One script covers both run and the click: run reads kNone, connects and reads kOld; the
    // click resets and starts perform.
    device.expect({{true}, {true}, {}, {true}, {kNone, kOld}});
    device.run(*wizard);
    attach();
    wizard->onAction();
    ASSERT_EQ(wizard->getState(), Page::Updating);
    const auto& wheel = *wizard->getProgressWheel();
    // With no result stored, page 3 stays; the step attribute reads S1 after two ticks and S11
    // after twenty-two, while the counter counts every tick.
    for (int ticks = 1; ticks <= 22; ++ticks) {
        tick();
        if (ticks == 2) {
            EXPECT_EQ(attributeOf(wheel, s_symStep), "S1");
        }
    }
    EXPECT_EQ(attributeOf(wheel, s_symStep), "S11");
    EXPECT_EQ(wheel.getCounter(), 22);
    device.checkUsedUp();

    // The finishing tick connects once and reads twice, as in the success row of the transition
    // table.
    device.expect({{true}, {}, {}, {}, {kCurrent, kCurrent}});
    device.finishUpdate(1);
    tick();
    EXPECT_EQ(wizard->getState(), Page::UpdateSuccessful);
    // The timer is not armed again.
    for (int ticks = 0; ticks < 5; ++ticks)
        tick();
    // Neither the tick that takes the result nor the five after it moves the counter.
    EXPECT_EQ(wheel.getCounter(), 22);
    EXPECT_FALSE(wheel.isActive());
    device.checkUsedUp();
}

TEST_F(UpdateWizardStateMachineTest, TheSecondClickOfADoubleClickNeverActs)
{
    styleLikeTheSkin();
    device.expect({{false}, {}, {}, {}, {kNone}});
    device.run(*wizard);
    attach();
    device.checkUsedUp();
    // Clears run's calls from the log, so the next check sees only the clicks' calls.
    EXPECT_EQ(device.takeLog(), "info normal-");
    const GP::Point rescan = centreOf(*wizard->getActionButton());

    // RESCAN finds a keyboard; the UPDATE button that replaces it takes no second click.
    device.expect({{true}, {}, {}, {}, {kOld}});
    click(rescan);
    // A second click at the same point before the tick; it must not press the UPDATE button that
    // takes RESCAN's place.
    click(rescan, 3);
    tick();
    // Only the one rescan happened: the second click caused no reset.
    EXPECT_EQ(device.takeLog(), "normal+ info");
    EXPECT_EQ(wizard->getState(), Page::UpdateAvailable);
    // The new button lies under the same point, so the second click did land on it.
    EXPECT_EQ(centreOf(*wizard->getActionButton()), rescan);
    device.checkUsedUp();

    // A plain click there does start it.
    device.expect({{}, {true}, {}, {true}});
    // A new plain click at that point starts the update, showing the point is on the button.
    click(rescan);
    EXPECT_EQ(device.takeLog(), "reset+ perform+");
    EXPECT_EQ(wizard->getState(), Page::Updating);
}

// The button a page marks as focused has the keyboard focus, so Return and Space press it.
class WizardKeys : public UpdateWizardStateMachineTest {
protected:
    /// A key press (or a held key's repeat) as the window hands it to the pane.
    bool key(std::uint32_t code, bool firstPress = true)
    {
        UIA::KeyEventData data;
        data.key = code;
        data.firstPress = firstPress;
        // The result tells whether the pane handled the key, which the tests check for repeats and
        // other keys.
        return pane.onEvent(UIA::kEventKeyDown, &data);
    }
    [[nodiscard]] std::string focusName() const
    {
        // Names the focused widget by comparing it with the wizard's buttons and about box;
        // anything else is "other".
        const PXL::Widget* focus = pane.getFocusWidget();
        if (!focus)
            return "none";
        if (focus == wizard->getActionButton().get())
            return "action";
        if (focus == wizard->getQuitButton().get())
            return "quit";
        if (focus == wizard->getAboutOverlay().get())
            return "about";
        return "other";
    }
    static constexpr std::uint32_t kReturn = 5, kSpace = 0x20;
};

TEST_F(WizardKeys, EachPageGivesTheKeyboardFocusToTheButtonItMarks)
{
    // The first page is shown before the wizard is in a pane: it takes the focus on entering.
    device.expect({{false}, {}, {}, {}, {kNone}});
    device.run(*wizard);
    // run already showed page 0, but outside a pane there is no focus to take yet.
    EXPECT_EQ(focusName(), "none");
    attach();
    // Attaching gives the focus to the button page 0 marks.
    EXPECT_EQ(focusName(), "action");
    using Show = void (UpdateWizardMainWidget::*)();
    const std::pair<Show, const char*> rows[] = {
        {&UpdateWizardMainWidget::showPageNoUpdateAvailable, "quit"},
        {&UpdateWizardMainWidget::showPageUpdateAvailable, "action"},
        {&UpdateWizardMainWidget::showPageNoUpdateMode, "action"},
        {&UpdateWizardMainWidget::showPageUpdateFailed, "quit"},
        {&UpdateWizardMainWidget::showPageUpdateSuccessful, "quit"},
    };
    for (const auto& [show, expected] : rows) {
        (wizard.get()->*show)();
        // Each page is shown and ticked before its focus is checked.
        tick();
        EXPECT_EQ(focusName(), expected) << expected;
    }
    // Page 3 moves no focus; its buttons go, and no key reaches them.
    wizard->showPageUpdateAvailable();
    tick();
    wizard->showPageUpdating();
    tick();
    // The updating page leaves the focus on the previous page's action button, yet Return is not
    // handled there.
    EXPECT_EQ(focusName(), "action");
    EXPECT_FALSE(key(kReturn)) << "nothing is pressed while the update runs";
    device.checkUsedUp();
}

TEST_F(WizardKeys, ReturnAndSpacePressTheFocusedButtonOncePerPress)
{
    device.expect({{true}, {}, {}, {}, {kNone, kCurrent}});
    device.run(*wizard);
    attach();
    ASSERT_EQ(wizard->getState(), Page::NoUpdateAvailable);
    ASSERT_EQ(focusName(), "quit");
    // The repeat is handled, returning true, but presses nothing.
    EXPECT_TRUE(key(kReturn, false));
    EXPECT_EQ(module.quits(), 0) << "a held key's repeat presses nothing";
    EXPECT_TRUE(key(kReturn));
    EXPECT_EQ(module.quits(), 1);
    EXPECT_TRUE(key(kSpace));
    EXPECT_EQ(module.quits(), 2);
    EXPECT_TRUE(key(kReturn | 0x10000000)); // with Shift
    EXPECT_EQ(module.quits(), 3);
    // Keys other than Return and Space are left unhandled and post no quit.
    EXPECT_FALSE(key('A')) << "other keys are not the button's";
    EXPECT_EQ(module.quits(), 3);
    device.checkUsedUp();
}

TEST_F(WizardKeys, TheAboutBoxTakesTheKeysAndGivesTheFocusBack)
{
    device.expect({{true}, {}, {}, {}, {kNone, kCurrent}});
    device.run(*wizard);
    attach();
    wizard->showAbout();
    tick();
    EXPECT_EQ(focusName(), "about");
    // While the box has the focus, Return goes to it and not to the page.
    EXPECT_TRUE(key(kReturn));
    EXPECT_FALSE(wizard->getAboutOverlay()->isActive()) << "Return closes the box";
    EXPECT_EQ(module.quits(), 0) << "and does not press the button under it";
    tick();
    // After a tick the focus is back on the QUIT button this page marks.
    EXPECT_EQ(focusName(), "quit");
    // Opened and closed with the mouse: the clicks on buttons that take no focus drop it; the
    // page's button has it again once the box is gone.
    click(centreOf(*wizard->getAboutButton()));
    tick();
    ASSERT_TRUE(wizard->getAboutOverlay()->isActive());
    // A click at this point closes the box; the focus then returns to QUIT.
    click({20, 150});
    tick();
    EXPECT_FALSE(wizard->getAboutOverlay()->isActive());
    EXPECT_EQ(focusName(), "quit");
    EXPECT_TRUE(key(kReturn));
    // Return presses QUIT exactly once after the mouse round trip.
    EXPECT_EQ(module.quits(), 1);
    device.checkUsedUp();
}

} // namespace
