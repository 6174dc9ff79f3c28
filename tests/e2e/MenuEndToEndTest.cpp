// The menu strip as a person uses it with the mouse, and quitting once the update is done.
#include "NormalUpdate.h"
#include "ScenarioChecks.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <thread>

namespace e2e {
namespace {

using namespace Probe;

// What the stand-in opener is asked, once it has been asked this many times (bounded).
std::vector<std::string> waitForUrls(const UpdaterSession& session, std::size_t count)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::vector<std::string> urls;
    while ((urls = session.openedUrls()).size() < count && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(25ms);
    return urls;
}

TEST(EndToEnd, TheMenusAboutItemShowsTheAboutCard)
{
    UpdaterSession session("menu-about", {});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    ASSERT_TRUE(session.chooseMenuItem(aboutItem));
    ASSERT_LOOK(session, PageLook::About, 10s);
    session.click(windowX, windowY);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, 10s);
    ASSERT_TRUE(session.chooseMenuItem(quitItem));
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    expectUntouched(session);
}

TEST(EndToEnd, TheHelpLinksOpenTheKnowledgeBaseAndTheWebSite)
{
    UpdaterSession session("menu-help", {});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    ASSERT_TRUE(session.chooseMenuItem(knowledgeBaseItem, "help-menu"));
    EXPECT_EQ(waitForUrls(session, 1), std::vector<std::string>{"https://www.tarvil.example/knowledge/"});
    // The opener starts with nothing blocked and nothing ignored, whatever the program does
    // with its own signals (the C library's two signals of its own, 32 and 33, aside).
    const std::map<std::string, std::string> state = session.openerSignals();
    ASSERT_EQ(state.count("SigBlk"), 1u);
    ASSERT_EQ(state.count("SigIgn"), 1u);
    EXPECT_EQ(std::stoull(state.at("SigBlk"), nullptr, 16), 0u) << state.at("SigBlk");
    EXPECT_EQ(std::stoull(state.at("SigIgn"), nullptr, 16) & ~0x180000000ull, 0u) << state.at("SigIgn");
    ASSERT_TRUE(session.chooseMenuItem(webSiteItem));
    EXPECT_EQ(waitForUrls(session, 2), (std::vector<std::string>{"https://www.tarvil.example/knowledge/",
                                                                 "https://www.tarvil.example/"}));
    // The program goes on, on its page.
    EXPECT_EQ(session.lookNow(), PageLook::UpdateAvailable);
    session.click(leftButtonX, slotY);
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
}

TEST(EndToEnd, DeadItemsOfTheApplicationMenuSendNothingAndEscapeClosesTheList)
{
    UpdaterSession session("menu-dead-items", {});
    ASSERT_STARTED(session);
    ASSERT_LOOK(session, PageLook::UpdateAvailable, kStart);
    const std::vector<std::uint32_t> page = session.pixels(0, 0, 627, 335);
    ASSERT_FALSE(page.empty());
    // Services, Hide Others and Show All: a click on one leaves the list open and does nothing.
    const MenuRow dead[] = {{appMenuX, 6, 3, 1, 1}, {appMenuX, 6, 3, 3, 2}, {appMenuX, 6, 3, 4, 2}};
    const unsigned long list = session.openMenu(appMenuX);
    ASSERT_NE(list, 0u);
    int width = 0, height = 0;
    ASSERT_TRUE(session.windowSize(list, width, height));
    EXPECT_TRUE(session.screenshot("application-menu"));
    for (const MenuRow& row : dead) {
        session.clickIn(list, width / 2, row.centreY(height));
        // Watched for a while: an item that acts closes the list at once.
        const auto end = std::chrono::steady_clock::now() + 1s;
        while (std::chrono::steady_clock::now() < end) {
            ASSERT_TRUE(session.windowSize(list, width, height)) << "the list closed: the item acted";
            std::this_thread::sleep_for(25ms);
        }
    }
    EXPECT_TRUE(session.openedUrls().empty());
    EXPECT_TRUE(session.running());
    // Escape closes it, and the page is as it was.
    session.pressKey(XK_Escape);
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (session.windowSize(list, width, height) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(25ms);
    EXPECT_FALSE(session.windowSize(list, width, height)) << "Escape left the list open";
    const auto back = std::chrono::steady_clock::now() + 10s;
    while (session.pixels(0, 0, 627, 335) != page && std::chrono::steady_clock::now() < back)
        std::this_thread::sleep_for(25ms);
    EXPECT_TRUE(session.pixels(0, 0, 627, 335) == page) << "the list's pixels stayed on the page";
    session.click(leftButtonX, slotY);
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    expectUntouched(session);
}

// Once the keyboard is updated nothing runs any more: every way of quitting ends the program
// at once, without the question.
class QuitAfterAnUpdate : public ::testing::TestWithParam<QuitWay> {};

TEST_P(QuitAfterAnUpdate, EndsAtOnceWithTheKeyboardUpdated)
{
    UpdaterSession session(std::string("quit-after-").append(toString(GetParam())), {});
    std::string failure;
    ASSERT_TRUE(NormalUpdate::toTheSuccessPage(session, failure)) << failure;
    ASSERT_TRUE(quitBy(session, GetParam()));
    EXPECT_EQ(session.waitForExit(kExit), 0) << session.standardError();
    EXPECT_EQ(session.standardError().find("[alert"), std::string::npos) << session.standardError();
    expectUpdated(session);
}

INSTANTIATE_TEST_SUITE_P(EndToEnd, QuitAfterAnUpdate,
                         ::testing::Values(QuitWay::ControlQ, QuitWay::CloseRequest, QuitWay::Menu,
                                           QuitWay::Terminate),
                         [](const auto& info) { return toString(info.param); });

} // namespace
} // namespace e2e
