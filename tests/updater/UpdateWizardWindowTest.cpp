/*
 * Runs the update wizard in a 627 x 335 headless window and checks what the display receives.
 * SetUp initialises the library, installs a rule style, and starts the application, the display
 * manager and the timers. It then gives the panels their sizes, runs the first search through stub
 * callbacks, and only then creates and shows the window. TearDown undoes these steps in reverse.
 * One test compares presented frames pixel by pixel across page changes. The other records the
 * progress wheel's step on each master tick until a stored result ends the update.
 */
#include "updater/UpdateWizardMainWidget.h"

#include "platform/appkit/AppKitFixture.h"
#include "platform/appkit/Window.h"
#include "pxl/Lib.h"
#include "pxl/RuleStyle.h"
#include "pxl/Window.h"
#include "uia/DisplayManager.h"
#include "uia/EventTimerManager.h"
#include "uia/UiaFixture.h"
#include "updater/SpinningProgressWheel.h"
#include "updater/WizardAttributes.h"
#include "WizardFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace Qor;
using namespace std::chrono_literals;
using Page = UpdateWizardMainWidget::eWizardState;
using AppKitWindow = platform::appkit::Window;

/// The wizard in a 627 x 335 window of the headless display, ticking from the master timer
/// on the manual clock, over callbacks that find one keyboard due for an update and start a
/// worker that never ends by itself.
class UpdateWizardWindowTest : public appkit_test::AppKitTest {
protected:
    void SetUp() override
    {
        AppKitTest::SetUp();
        // The library and the rule style must be in place before any panel gets declarations, and
        // TearDown puts the previous lookup back.
        ASSERT_TRUE(PXL::Lib::init());
        previous = PXL::StyleLookup::install(style);
        platform::appkit::Application::sharedApplication();
        UIA::DisplayManager::init();
        timers.emplace();

        const auto& text = wizard->getInfoText();
        // The body and title heights add up to the window's height: 287 + 48 = 335.
        style->declare(*wizard->getBodyPanel(), "height", 287);
        style->declare(*wizard->getTitlePanel(), "height", 48);
        style->declare(*wizard->getInfoPanel(), "height", 96);
        style->declare(*wizard->getFirmwarePanel(), "height", 140);
        style->declare(*text->getParent(), "width", 500);
        style->declare(*wizard->getInfoPanel(), "background-color", 0xFF203040u);
        style->declare(*text, "foreground-color", 0xFFFFFFFFu);

        // As the application does it: the first search runs before the window exists.
        wizard->run([] { return true; }, [] { return true; }, [] { return true; },
                    [this](UpdateResult& r) {
                        // The test keeps a pointer to the wizard's result so it can later end the
                        // update by storing a value into it.
                        result = &r;
                        return true;
                    },
                    [](HDK2::USBDeviceInfo& info, std::string& installed, std::string& updater, bool& available) {
                        info.serialNumber = "VS49-1";
                        info.productId = 0x1740;
                        installed = "0.4.0";
                        updater = "0.4.1";
                        available = true;
                    });
        window = new PXL::Window<UIA::StandaloneWindow>();
        window->setAutoDelete(true);
        window->setRoot(wizard, "FirmwareUpdaterMainWidget");
        UIA::WindowBase::CreateData data;
        data.flags = 0x1 | 0x4;
        data.style = UIA::kWindowStyle::FixedSize | UIA::kWindowStyle::Closable;
        data.rect = {0, 0, 627, 335};
        data.setTitle("Vessa Firmware Updater");
        ASSERT_TRUE(window->create(data));
        window->show(true);
        pump();
        // The number is read after the first pump, and `shown()` uses it to find this window in
        // the headless display.
        number = AppKitWindow::windowNumber(static_cast<platform::objc::id>(window->getOSHandle()));
    }
    void TearDown() override
    {
        // The window is destroyed and pumped while the timers and display manager still exist. It
        // was set to auto-delete, so it is not freed here.
        window->destroy();
        pump();
        timers.reset();
        UIA::DisplayManager::deInit();
        PXL::StyleLookup::install(previous);
        wizard.reset();
        PXL::Lib::deInit();
        AppKitTest::TearDown();
    }
    /// One master tick, then the display pass.
    void tick()
    {
        // Each call runs one 40 ms slice of the run loop, so 24 ticks move the manual clock by 960
        // ms.
        platform::cf::RunLoop::main().runInMode(platform::cf::RunLoopMode::Default, 40ms);
        pump();
    }
    const platform::appkit::HeadlessBackend::tWindow& shown() { return *display().window(number); }

    std::shared_ptr<PXL::Testing::RuleStyle> style = std::make_shared<PXL::Testing::RuleStyle>();
    std::shared_ptr<PXL::StyleLookup> previous;
    uia_test::FakeApplication app;
    std::optional<UIA::EventTimerManager> timers;
    std::shared_ptr<UpdateWizardMainWidget> wizard = testing_support::makeWizard();
    PXL::Window<UIA::StandaloneWindow>* window = nullptr;
    appkit_test::NSInteger number = 0;
    UpdateResult* result = nullptr;
};

TEST_F(UpdateWizardWindowTest, TheFirstFrameOnTheScreenIsTheSearchResult)
{
    ASSERT_EQ(wizard->getState(), Page::UpdateAvailable);
    ASSERT_GE(shown().presents, 1u);
    // The frame is copied because later ticks replace the shown frame.
    const platform::cg::BackingStore first = shown().frame;
    const std::size_t presents = shown().presents;

    // Page 0's text in the same window paints other pixels where the text is.
    wizard->getInfoText()->setText("Please connect your VESSA-SERIES Keyboard and click RESCAN.");
    tick();
    ASSERT_GT(shown().presents, presents);
    const GP::Rect area = wizard->getInfoText()->getClipRect();
    ASSERT_FALSE(area.isEmpty());
    // Only the text's clip rect is scanned, and the scan stops at the first differing pixel.
    bool differs = false;
    for (int y = area.top; y < area.bottom && !differs; ++y)
        for (int x = area.left; x < area.right && !differs; ++x)
            differs = first.pixel(x, y) != shown().frame.pixel(x, y);
    EXPECT_TRUE(differs);

    // And the first page's text again gives the first frame back.
    wizard->showPageUpdateAvailable();
    tick();
    bool same = true;
    // Here the whole frame must match, not just the text area.
    for (int y = 0; y < first.height() && same; ++y)
        for (int x = 0; x < first.width() && same; ++x)
            same = first.pixel(x, y) == shown().frame.pixel(x, y);
    EXPECT_TRUE(same);
}

TEST_F(UpdateWizardWindowTest, TheWheelTurnsOncePerSecondOfMasterTicks)
{
    // Pressing the action button on UpdateAvailable starts the worker, and the result callback
    // fills `result`.
    wizard->onAction();
    ASSERT_EQ(wizard->getState(), Page::Updating);
    ASSERT_NE(result, nullptr);
    const auto& wheel = *wizard->getProgressWheel();
    const auto start = m_clock.elapsed();
    std::vector<std::string> steps;
    for (int ticks = 0; ticks < 24; ++ticks) {
        tick();
        // A missing step attribute is recorded as "-".
        const std::string* step = wheel.getAttributes().getAttribute(s_symStep);
        steps.push_back(step ? *step : "-");
    }
    EXPECT_EQ(m_clock.elapsed() - start, 960ms);
    // The step changes only on odd ticks. Tick 2k+1 shows S((k+1) mod 12), so tick 21 shows S11
    // and tick 23 wraps to S0: twelve steps in 960 ms.
    EXPECT_EQ(steps[1], "S1");
    EXPECT_EQ(steps[21], "S11");
    EXPECT_EQ(steps[23], "S0");
    // Each even tick repeats the step of the tick before it; tick 0 has no step yet.
    for (int ticks = 0; ticks < 24; ticks += 2)
        EXPECT_EQ(steps[std::size_t(ticks)], ticks == 0 ? "-" : steps[std::size_t(ticks) - 1]);

    // The result ends the poll; no later tick moves the wheel.
    result->store(-2);
    tick();
    EXPECT_EQ(wizard->getState(), Page::UpdateFailed);
    const int counter = wheel.getCounter();
    for (int ticks = 0; ticks < 5; ++ticks)
        tick();
    // After the failure, the counter stays where it was over five more ticks.
    EXPECT_EQ(wheel.getCounter(), counter);
}

} // namespace
