// The application menu as the program builds it: what cannot act on this system is disabled
// and sends nothing; Hide hides the window where the display can.
#include "UpdaterFixture.h"

#include <string>

namespace updater_test {
namespace {

// The item of the menu whose title starts with `title` (Hide carries the program's name).
objc::id itemTitled(objc::id menu, const std::string& title)
{
    for (objc::id item : appkit::Menu::items(menu))
        if (appkit::MenuItem::title(item).rfind(title, 0) == 0 &&
            (title != "Hide" || appkit::MenuItem::title(item).rfind("Hide Others", 0) != 0))
            return item;
    return nullptr;
}

TEST_F(UpdaterTest, TheApplicationMenuDisablesWhatCannotActHereAndItsClicksSendNothing)
{
    attachKeyboard();
    launch();
    objc::id menu = appkit::Application::appleMenu();
    ASSERT_NE(menu, nullptr);
    appkit::Menu::willOpen(menu);
    struct Row {
        const char* title;
        bool enabled;
    };
    const Row rows[] = {
        {"About", true}, {"Services", false}, {"Hide", true}, {"Hide Others", false}, {"Show All", false}, {"Quit", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.title);
        objc::id item = itemTitled(menu, row.title);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(appkit::MenuItem::validate(item), row.enabled);
        EXPECT_EQ(appkit::MenuItem::isEnabled(item), row.enabled);
    }
    for (const char* dead : {"Services", "Hide Others", "Show All"}) {
        SCOPED_TRACE(dead);
        EXPECT_FALSE(display().clickMenu({"Apple", appkit::MenuItem::title(itemTitled(menu, dead))}));
        pump();
        EXPECT_FALSE(appkit::Application::isHidden());
    }
    ASSERT_EQ(shownWindows().size(), 1u);
    EXPECT_FALSE(shownWindows()[0]->bIconified);
    EXPECT_TRUE(isRunning());

    // Hide iconifies the window.
    EXPECT_TRUE(display().clickMenu({"Apple", appkit::MenuItem::title(itemTitled(menu, "Hide"))}));
    pump();
    EXPECT_TRUE(appkit::Application::isHidden());
    ASSERT_EQ(shownWindows().size(), 1u);
    EXPECT_TRUE(shownWindows()[0]->bIconified);
    EXPECT_TRUE(isRunning());
}

} // namespace
} // namespace updater_test
