/*
 * Startup and shutdown tests for the firmware updater, run on the UpdaterTest fixture. Each test
 * attaches a keyboard and launches. It then checks the libraries' initialized flags, the shown
 * windows, the main menu, the wizard state, and the recorded alerts, URL launches and bus
 * transfers. The first test records, through the platform core's step observer, what was still up
 * when the core began to stop. The others cover the about box texts, the help links, the about
 * overlay, a lock held by another instance, and an unusable skin sheet.
 */
#include "UpdaterFixture.h"

#include "pxl/Lib.h"
#include "uia/Lib.h"
#include "updater/FirmwareUpdaterApp.h"
#include "updater/FirmwareUpdaterConfig.h"
#include "pxl/Label.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace updater_test {
namespace {

using Qor::FirmwareUpdaterApp;

// Gathers the item titles of a menu in menu order, so the menu checks can compare whole lists at
// once.
std::vector<std::string> titlesOf(objc::id menu)
{
    std::vector<std::string> titles;
    for (objc::id item : appkit::Menu::items(menu))
        titles.push_back(appkit::MenuItem::title(item));
    return titles;
}

TEST_F(UpdaterTest, StartsTheLibrariesThenTheWindowAndStopsThemAfterTheApplication)
{
    attachKeyboard();
    // What was still up when the platform core began to stop.
    struct tAtCoreStop {
        bool bSeen = false, bWidgets = false, bUiLayer = false, bApplication = false, bLogic = false;
    } atStop;
    // The observer runs for each step, with started false for a stop. Only the first stop call
    // fills atStop, because bSeen turns away every later one, so the snapshot is the state when
    // the core first begins to stop.
    Qor::GP::Lib::setStepObserver([&](const char*, bool started) {
        if (started || atStop.bSeen)
            return;
        // The values follow the struct's field order: bSeen, then bWidgets, bUiLayer, bApplication
        // and bLogic.
        atStop = {true, Qor::PXL::Lib::isInitialized(), Qor::UIA::Lib::isInit(), app() != nullptr,
                  m_module->getUpgradeLogic() != nullptr};
    });

    launch();
    ASSERT_TRUE(isRunning());
    EXPECT_TRUE(Qor::GP::Lib::s_bInitialized);
    EXPECT_TRUE(Qor::UIA::Lib::isInit());
    EXPECT_TRUE(Qor::PXL::Lib::isInitialized());
    EXPECT_TRUE(Qor::PXL::Lib::getSearchSkinDirectory());
    EXPECT_EQ(app()->getApplicationTitle(), "VESSA FIRMWARE UPDATER");
    // The first search ran before the window: it opens on the offer of an update.
    ASSERT_NE(wizard(), nullptr);
    EXPECT_EQ(wizard()->getState(), Qor::UpdateWizardMainWidget::UpdateAvailable);

    const auto shown = shownWindows();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->title, "Vessa Firmware Updater");
    EXPECT_EQ(shown[0]->contentRect.size.width, 627);
    EXPECT_EQ(shown[0]->contentRect.size.height, 335);

    objc::id mainMenu = appkit::Application::mainMenu();
    ASSERT_NE(mainMenu, nullptr);
    EXPECT_EQ(titlesOf(mainMenu), (std::vector<std::string>{"Apple", "Help"}));
    // Index 1 is Help, since the check above fixes the list to exactly Apple, then Help.
    objc::id help = appkit::MenuItem::submenu(appkit::Menu::itemAtIndex(mainMenu, 1));
    EXPECT_EQ(titlesOf(help), (std::vector<std::string>{"Visit the Knowledge Base", "Visit Tarvil on the web"}));
    // Each Help item's tag must equal the app's command constant, in the same order as the titles.
    EXPECT_EQ(appkit::MenuItem::tag(appkit::Menu::itemAtIndex(help, 0)), FirmwareUpdaterApp::kCommandKnowledgeBase);
    EXPECT_EQ(appkit::MenuItem::tag(appkit::Menu::itemAtIndex(help, 1)), FirmwareUpdaterApp::kCommandWebSite);

    // Nothing runs: the quit asks nothing and ends everything.
    quitCommand();
    // The checks below come only after pump(), so whatever the quit command queued has run.
    pump();
    EXPECT_TRUE(m_alerts->shown().empty());
    EXPECT_FALSE(isRunning());
    EXPECT_TRUE(shownWindows().empty());
    EXPECT_FALSE(Qor::GP::Lib::s_bInitialized);
    // All four flags false means the widgets, the UI layer, the application and the upgrade logic
    // were gone before the core's first stop step.
    ASSERT_TRUE(atStop.bSeen);
    EXPECT_FALSE(atStop.bWidgets);
    EXPECT_FALSE(atStop.bUiLayer);
    EXPECT_FALSE(atStop.bApplication);
    EXPECT_FALSE(atStop.bLogic);
    EXPECT_EQ(appkit::Application::exitStatus(), 0);
    // Clears the observer, because its lambda holds a reference to the local atStop, which ends
    // with this test.
    Qor::GP::Lib::setStepObserver({});
}

// The label texts of a widget's branch, parents before children.
void collectTexts(const Qor::PXL::Widget& widget, std::vector<std::string>& texts)
{
    // Non-label widgets add no text, but their children are still walked.
    if (const auto* label = dynamic_cast<const Qor::PXL::Label*>(&widget))
        texts.push_back(label->getText());
    for (const auto& child : widget.getChildren())
        collectTexts(*child, texts);
}

std::vector<std::string> aboutTexts(const Qor::UpdateWizardMainWidget& wizard)
{
    std::vector<std::string> texts;
    collectTexts(*wizard.getAboutPanel(), texts);
    return texts;
}

TEST_F(UpdaterTest, TheAboutBoxShowsTheTextsOfTheOneConfigurationFactory)
{
    attachKeyboard();
    launch();
    ASSERT_NE(wizard(), nullptr);
    // What the tests and the skin contract build their wizards from.
    Qor::VessaUpdaterUpgradeLogic logic;
    const auto config = Qor::VessaUpdaterAppModule::makeConfig(logic);
    const Qor::FirmwareUpdaterConfig& c = *config;
    // A second wizard built only from the factory's fields. The running program's about box must
    // give the same label list, in the same order.
    const Qor::UpdateWizardMainWidget fromFactory(c.deviceName, c.productCode, c.secondaryProductCode, c.appName,
                                                  c.title, c.copyright, c.version, c.contributors1, c.contributors2,
                                                  c.contributors3, c.contributors4, c.contributors5);
    const std::vector<std::string> shown = aboutTexts(*wizard());
    EXPECT_EQ(shown, aboutTexts(fromFactory));
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.copyright), shown.end());
    EXPECT_NE(std::find(shown.begin(), shown.end(), c.contributors1), shown.end());
    const Qor::FirmwareUpdaterConfig& program = *m_module->getConfig();
    // The running module's config must also agree with the factory's on device name, app name,
    // title and instance id. The loop compares each pair of fields through pointers.
    for (const auto& [mine, theirs] : {std::pair{&program.deviceName, &c.deviceName}, {&program.appName, &c.appName},
                                       {&program.title, &c.title}, {&program.instanceId, &c.instanceId}})
        EXPECT_EQ(*mine, *theirs);
}

TEST_F(UpdaterTest, HelpLinksGoToTheUrlOpener)
{
    attachKeyboard();
    launch();
    ASSERT_TRUE(display().clickMenu({"Help", "Visit the Knowledge Base"}));
    ASSERT_TRUE(display().clickMenu({"Help", "Visit Tarvil on the web"}));
    pump();
    // Each recorded launch is an argument list, and its last item is expected to be the URL.
    ASSERT_EQ(m_launches.size(), 2u);
    EXPECT_EQ(m_launches[0].back(), FirmwareUpdaterApp::kKnowledgeBaseURL);
    EXPECT_EQ(m_launches[1].back(), FirmwareUpdaterApp::kWebSiteURL);
    // Only the scheme of the knowledge base URL is checked: its first 8 characters.
    EXPECT_EQ(std::string(FirmwareUpdaterApp::kKnowledgeBaseURL).substr(0, 8), "https://");
    EXPECT_TRUE(isRunning());
}

TEST_F(UpdaterTest, AboutFromTheMenuAndFromTheTitleBarOpenTheSameOverlay)
{
    attachKeyboard();
    launch();
    const auto& overlay = wizard()->getAboutOverlay();
    ASSERT_FALSE(overlay->isActive());
    Qor::UIA::CommandEventData about;
    about.command = FirmwareUpdaterApp::kCommandAbout;
    // Sends the About command straight to the app as a command event, the way the menu path would,
    // and the app must report it handled.
    EXPECT_TRUE(app()->sendEvent(Qor::UIA::kEventCommand, &about));
    EXPECT_TRUE(overlay->isActive());
    // Hiding the overlay first means the next check shows that the title bar button reopened it,
    // not that it stayed open.
    wizard()->hideAbout();
    wizard()->getAboutButton()->m_clicked(nullptr);
    EXPECT_TRUE(overlay->isActive());
}

TEST_F(UpdaterTest, ASecondInstanceSaysSoAndEndsWithoutAWindow)
{
    attachKeyboard();
    // Another process's lock: a second open file description conflicts with ours.
    const auto lockFile = Qor::UIA::DETAIL::InstanceLock::lockFolder() /
                          Qor::UIA::DETAIL::InstanceLock::fileNameFor(Qor::VessaUpdaterAppModule::kInstanceId);
    const int fd = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    // LOCK_NB makes the test fail at once instead of blocking if the lock cannot be taken.
    ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);

    // stderr is captured only around launch, where the refusal is written. The fd is closed after
    // it, which releases the lock.
    testing::internal::CaptureStderr();
    launch();
    const std::string said = testing::internal::GetCapturedStderr();
    ::close(fd);

    EXPECT_NE(said.find("another instance is already running"), std::string::npos) << said;
    EXPECT_FALSE(isRunning());
    EXPECT_TRUE(display().windows().empty());
    EXPECT_EQ(appkit::Application::mainMenu(), nullptr);
    EXPECT_TRUE(m_bus->transfers().empty()); // no search either
    EXPECT_FALSE(Qor::GP::Lib::s_bInitialized);
    EXPECT_FALSE(Qor::PXL::Lib::isInitialized());
    EXPECT_EQ(m_module->getUpgradeLogic(), nullptr);
}

// A sheet that gives no rules would open a grey window nobody can read: the program says which
// file and why, and ends with status 1 before any window and before asking any keyboard.
TEST_F(UpdaterTest, ASkinThatCannotBeUsedEndsTheProgramBeforeTheWindow)
{
    attachKeyboard();
    // An empty sheet holds no style rules, which is the case the expected alert names.
    writeSkinSheet("");
    launch();
    EXPECT_FALSE(isRunning());
    EXPECT_TRUE(display().windows().empty());
    EXPECT_TRUE(m_bus->transfers().empty());
    // Status 1 here, where the normal quit in the first test ends with 0.
    EXPECT_EQ(appkit::Application::exitStatus(), 1);
    ASSERT_EQ(m_alerts->shown().size(), 1u);
    EXPECT_EQ(m_alerts->shown()[0].message,
              "The updater's skin cannot be used. Its style sheet " + skinSheet().string() + ": no style rules in it.");
}

} // namespace
} // namespace updater_test
