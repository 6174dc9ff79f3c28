#include "updater/UpdateWizardMainWidget.h"

#include "hardware/FirmwareTable.h"
#include "platform/Clock.h"
#include "platform/iokit/UsbBackend.h"
#include "platform/iokit/sim/SimBus.h"
#include "platform/iokit/sim/SimEnvironment.h"
#include "pxl/BackgroundDrawingCanvas.h"
#include "pxl/PixelTestSupport.h"
#include "support/EngineRoad.h"
#include "support/ScopedEnv.h"
#include "updater/FirmwareUpdaterConfig.h"
#include "updater/VessaUpdaterAppModule.h"
#include "updater/WizardAttributes.h"
#include "WizardFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using namespace Qor;
using namespace std::chrono_literals;
using Page = UpdateWizardMainWidget::eWizardState;
using testing_support::ScopedEnv;

/// The wizard over the update engine as built and the simulated keyboard of the environment
/// settings, on the manual clock.
class UpdateWizardSimTest : public testing_support::WizardFixture {
protected:
    /// Plugs in the keyboard the settings describe and starts the wizard on it.
    void start(std::shared_ptr<platform::iokit::SimBus> bus, bool plugIn = true)
    {
        m_busScope.emplace(bus);
        if (plugIn)
            bus->attach(platform::iokit::simKeyboardFromEnvironment());
        m_config = VessaUpdaterAppModule::makeConfig(m_logic);
        wizard->run(m_config->connectInNormalMode, m_config->resetIntoUpdateMode, m_config->connectInUpdateMode,
                    m_config->performUpdate, m_config->getDeviceInfo);
        attach();
    }
    /// Ticks the pane until the worker's result has been taken, as the window's ticks do.
    void tickUntilTheUpdateEnds()
    {
        tick();
        // Whatever the worker still does (its waits cost no time), the next tick reads its result.
        testing_support::waitForWorker(m_logic);
        tick();
    }
    /// The whole pane painted as a window's first frame.
    std::unique_ptr<PXL::BackgroundDrawingCanvas> paintFrame()
    {
        auto canvas = std::make_unique<PXL::BackgroundDrawingCanvas>();
        canvas->setBackingScaleFactor(1.0f);
        canvas->onSize(pane.getSize());
        pane.paint(*canvas, GP::Region(), PXL::ePaintAll);
        return canvas;
    }
    [[nodiscard]] std::string installedState() const
    {
        const std::string* state = wizard->getInstalledValue()->getAttributes().getAttribute(s_symState);
        return state ? *state : "-";
    }

    platform::ManualClock m_clock;
    platform::ScopedClock m_clockScope{m_clock};
    std::optional<platform::iokit::ScopedUsbBackend> m_busScope;
    // Destroyed before the bus and the clock: its destructor joins a worker still running.
    VessaUpdaterUpgradeLogic m_logic;
    std::unique_ptr<FirmwareUpdaterConfig> m_config;
};

TEST_F(UpdateWizardSimTest, EachSimulatedFaultEndsOnItsPage)
{
    struct Row {
        const char* fault;
        const char* mode;
        Page first;          // after the first search
        bool retries;        // RETRY once when UPDATE led to page 4
        Page last;
        std::int32_t result;  // the code page 6 shows
        const char* installed;
    };
    const Row rows[] = {
        {"none", "normal", Page::UpdateAvailable, false, Page::UpdateSuccessful, 1, "0.4.1"},
        {"block-error", "normal", Page::UpdateAvailable, false, Page::UpdateFailed, -2, "0.4.0"},
        {"unplug", "normal", Page::UpdateAvailable, false, Page::UpdateFailed, -2, "0.4.0"},
        {"short-status", "normal", Page::UpdateAvailable, false, Page::UpdateFailed, -2, "0.4.0"},
        {"slow-detach", "normal", Page::UpdateAvailable, true, Page::UpdateSuccessful, 1, "0.4.1"},
        {"no-dfu-mode", "normal", Page::UpdateAvailable, true, Page::NoUpdateMode, 0, "0.4.0"},
        {"never-back", "normal", Page::UpdateAvailable, false, Page::UpdateFailed, 1, "0.4.0"},
        {"wrong-version", "normal", Page::UpdateAvailable, false, Page::UpdateFailed, 1, "0.4.0"},
        {"open-denied", "normal", Page::NoDeviceConnected, false, Page::NoDeviceConnected, 0, "-"},
        // Left in update mode, as a failed update leaves it: offered the repair, which works.
        {"none", "dfu", Page::UpdateAvailable, false, Page::UpdateSuccessful, 1, "0.4.1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.fault) + " in " + row.mode + " mode");
        const ScopedEnv fault("QOR_SIM_FAULT", std::string(row.fault));
        const ScopedEnv mode("QOR_SIM_MODE", std::string(row.mode));
        const ScopedEnv model("QOR_SIM_MODEL", std::nullopt);
        pane.setRoot(nullptr, "");
        wizard = testing_support::makeWizard();
        start(platform::iokit::SimBus::create());

        ASSERT_EQ(wizard->getState(), row.first);
        if (row.first == Page::UpdateAvailable) {
            EXPECT_EQ(wizard->getInstalledValue()->getText(), std::string(row.mode) == "dfu" ? "-" : "0.4.0");
            EXPECT_EQ(wizard->getSerialNumberValue()->getText(), "VS49-000123");
            wizard->onAction();
            if (wizard->getState() == Page::NoUpdateMode) {
                ASSERT_TRUE(row.retries);
                m_clock.advance(1000ms);
                wizard->onAction();
            }
        } else {
            // RESCAN finds nothing new.
            wizard->onAction();
        }
        if (wizard->getState() == Page::Updating)
            tickUntilTheUpdateEnds();

        EXPECT_EQ(wizard->getState(), row.last);
        EXPECT_EQ(wizard->getInstalledValue()->getText(), row.installed);
        if (row.last == Page::UpdateFailed) {
            EXPECT_EQ(wizard->getUpdateResult().load(), row.result);
            EXPECT_NE(wizard->getInfoText()->getText().find("(error " + std::to_string(row.result) + ")"),
                      std::string::npos);
            EXPECT_EQ(installedState(), "neutral");
        }
        if (row.last == Page::UpdateSuccessful) {
            EXPECT_EQ(installedState(), "success");
        }
        // The engine's worker is over before the next row replaces the bus.
        testing_support::waitForWorker(m_logic);
    }
}

TEST_F(UpdateWizardSimTest, TheFirstFrameShowsTheSearchResultNeverPageZero)
{
    styleLikeTheSkin();
    const auto& text = wizard->getInfoText();
    style->declare(*text->getParent(), "width", 500);
    style->declare(*wizard->getInfoPanel(), "background-color", 0xFF203040u);
    style->declare(*text, "foreground-color", 0xFFFFFFFFu);
    start(platform::iokit::SimBus::create());
    tick();
    // The window did not exist while page 0 was shown: the first paint is the first look.
    ASSERT_EQ(wizard->getState(), Page::UpdateAvailable);
    const auto first = paintFrame();
    const GP::Rect area = text->getClipRect();
    ASSERT_FALSE(area.isEmpty());
    const UIA::Picture& picture = first->getPicture();
    const std::uint32_t panel = PXL::Testing::pixelAt(picture, area.left, area.top);
    EXPECT_FALSE(PXL::Testing::inkBounds(picture, panel, area).isEmpty()) << "no text painted";

    // The same frame with page 0's text differs where the text is.
    const std::string shown = text->getText();
    EXPECT_EQ(shown.rfind("A firmware update is available", 0), 0u);
    text->setText("Please connect your VESSA-SERIES Keyboard and click RESCAN.");
    tick();
    const auto pageZero = paintFrame();
    bool differs = false;
    for (int y = area.top; y < area.bottom && !differs; ++y)
        for (int x = area.left; x < area.right && !differs; ++x)
            differs = PXL::Testing::pixelAt(picture, x, y) != PXL::Testing::pixelAt(pageZero->getPicture(), x, y);
    EXPECT_TRUE(differs);
}

TEST_F(UpdateWizardSimTest, AKeyboardPlugedInLaterIsFoundByRescan)
{
    const auto bus = platform::iokit::SimBus::create();
    start(bus, false);
    EXPECT_EQ(wizard->getState(), Page::NoDeviceConnected);
    wizard->onAction();
    EXPECT_EQ(wizard->getState(), Page::NoDeviceConnected);
    bus->attach(testing_support::keyboardExpectingBuiltIn(0x1750));
    wizard->onAction();
    EXPECT_EQ(wizard->getState(), Page::UpdateAvailable);
    EXPECT_EQ(*wizard->getDeviceImage()->getAttributes().getAttribute(s_symProduct), "Vessa61");
}

TEST_F(UpdateWizardSimTest, AnotherKeyboardAnsweringAfterTheUpdateIsNotReportedUpdated)
{
    const auto bus = platform::iokit::SimBus::create();
    platform::iokit::SimKeyboardSetup other = testing_support::keyboardExpectingBuiltIn();
    other.serialNumber = u"VS49-999999";
    other.bcdDevice = 0x0041;
    // The keyboard shown never comes back; the other one is plugged in meanwhile.
    platform::iokit::SimKeyboardSetup shown = testing_support::keyboardExpectingBuiltIn();
    shown.dfuToApp.reset();
    m_busScope.emplace(bus);
    bus->attach(shown);
    start(bus, false);
    ASSERT_EQ(wizard->getState(), Page::UpdateAvailable);
    wizard->onAction();
    ASSERT_EQ(wizard->getState(), Page::Updating);
    bus->attach(other);
    tickUntilTheUpdateEnds();
    EXPECT_EQ(wizard->getState(), Page::UpdateFailed);
    EXPECT_EQ(wizard->getUpdateResult().load(), 1);
    EXPECT_EQ(wizard->getSerialNumberValue()->getText(), "VS49-000123");
}

} // namespace
