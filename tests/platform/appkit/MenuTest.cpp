/*
 * Drives a main menu, built through the Menu and MenuItem wrappers, with simulated clicks, menu
 * paths and key presses, and checks what reaches one test target through the shared trace. The
 * target class answers three selectors: a click appends the item's tag, validation looks the tag
 * up in a per-tag enable table, and menu-will-open appends the menu's title. SetUp clears that
 * table and then builds the menus, so each test sees every item enabled until it sets a flag
 * false.
 */
#include "RecordingView.h"

#include "platform/appkit/Menu.h"

namespace appkit_test {
namespace {

// Per-tag enable flags read by validateItem; a tag with no entry counts as enabled, so a test
// lists only the items it wants disabled.
std::map<NSInteger, bool>& enabledByTag()
{
    static std::map<NSInteger, bool> s_enabled;
    return s_enabled;
}

void itemClicked(id, SEL, id item)
{
    trace().push_back("clicked " + std::to_string(MenuItem::tag(item)));
}

bool validateItem(id, SEL, id item)
{
    auto it = enabledByTag().find(MenuItem::tag(item));
    return it == enabledByTag().end() || it->second;
}

void menuWillOpen(id, SEL, id menu)
{
    trace().push_back("open " + Menu::title(menu));
}

objc::Class targetClass()
{
    // Unlike recordingViewClass, nothing caches the class here, so each SetUp calls makeClass
    // again with the same class name.
    return makeClass("AkMenuTarget", "NSObject", [](objc::Class cls) {
        objc::addMethod(cls, "onItemClicked:", &itemClicked);
        objc::addMethod(cls, "validateMenuItem:", &validateItem);
        objc::addMethod(cls, "menuWillOpen:", &menuWillOpen);
    });
}

// The main menu: "Apple" > {About 'abou', Quit 'quit' (Command-Q)}, "Help" > {Visit 40000,
// Contact 40001 (Command-Option-C)}; every menu tells the target it opens.
class MenuTest : public AppKitTest {
protected:
    void SetUp() override
    {
        AppKitTest::SetUp();
        // Cleared before the menus exist, so flags left by an earlier test cannot disable items in
        // this one.
        enabledByTag().clear();
        Application::sharedApplication();
        // The fixture holds the target for its whole lifetime, because every item and every
        // submenu delegate set in addSubmenu points at it.
        m_target = objc::StrongRef::adopt(objc::send<id>(objc::alloc(targetClass()), objc::selector("init")));
        objc::StrongRef main = objc::StrongRef::adopt(Menu::create("MainMenu"));
        addSubmenu(main.get(), "Apple", {{"About", 0x61626F75, u"", 0}, {"Quit", 0x71756974, u"q", 0}});
        addSubmenu(main.get(), "Help",
                   {{"Visit", 40000, u"", 0},
                    {"Contact", 40001, u"c", EventModifierFlags::Command | EventModifierFlags::Option}});
        Application::setMainMenu(main.get());
    }

    struct ItemRow {
        const char* title;
        NSInteger tag;
        std::u16string key;
        NSUInteger mask; // 0: the default
    };

    // Builds one submenu from the rows, each item sending onItemClicked: to m_target, then hangs
    // the submenu on a holder item with no action that is appended to main; the holder's title is
    // the first component of a click path such as {"Help", "Visit"}.
    void addSubmenu(id main, const char* title, const std::vector<ItemRow>& rows)
    {
        objc::StrongRef menu = objc::StrongRef::adopt(Menu::create(title));
        Menu::setDelegate(menu.get(), m_target.get());
        for (const ItemRow& row : rows) {
            objc::StrongRef item = objc::StrongRef::adopt(MenuItem::create(row.title, objc::selector("onItemClicked:"), row.key));
            MenuItem::setTarget(item.get(), m_target.get());
            MenuItem::setTag(item.get(), row.tag);
            // Only Contact passes a mask, so Quit keeps the default modifier mask that the
            // key-equivalent test matches with Ctrl.
            if (row.mask)
                MenuItem::setKeyEquivalentModifierMask(item.get(), row.mask);
            Menu::addItem(menu.get(), item.get());
        }
        // A null action on the holder is why clicking the path {"Help"} alone fails in the click
        // test.
        objc::StrongRef holder = objc::StrongRef::adopt(MenuItem::create(title, nullptr, u""));
        MenuItem::setSubmenu(holder.get(), menu.get());
        Menu::addItem(main, holder.get());
    }

    objc::StrongRef m_target;
};

TEST_F(MenuTest, ClicksByPathOpenTheMenusAndSendTheAction)
{
    // The path first opens Help, which the delegate records, and then sends the action, whose
    // trace line carries tag 40000.
    EXPECT_TRUE(display().clickMenu({"Help", "Visit"}));
    EXPECT_EQ(trace(), (std::vector<std::string>{"open Help", "clicked 40000"}));
    trace().clear();
    // A second component that names no item fails, and so does a path ending at a submenu's
    // holder.
    EXPECT_FALSE(display().clickMenu({"Help", "Nothing"}));
    EXPECT_FALSE(display().clickMenu({"Help"})) << "a submenu's item is opened, not clicked";
    // openMenu walks the same path without clicking: Quit's tag, written in decimal by
    // itemClicked, must not appear.
    EXPECT_TRUE(display().openMenu({"Apple", "Quit"}));
    EXPECT_EQ(std::count(trace().begin(), trace().end(), std::string("clicked 1903520116")), 0);
}

TEST_F(MenuTest, ValidationDisablesAndADisabledItemSendsNothing)
{
    // Validation goes through validateMenuItem:, so this one flag both blocks the click and makes
    // the item report itself disabled.
    enabledByTag()[40000] = false;
    EXPECT_FALSE(display().clickMenu({"Help", "Visit"}));
    // Index 1 of the main menu is the Help holder, because SetUp appends Apple first and Help
    // second.
    EXPECT_FALSE(MenuItem::isEnabled(Menu::itemWithTag(MenuItem::submenu(Menu::itemAtIndex(Application::mainMenu(), 1)), 40000)));
    enabledByTag()[40000] = true;
    // Setting the flag back to true lets the same click through again.
    EXPECT_TRUE(display().clickMenu({"Help", "Visit"}));
    EXPECT_EQ(trace().back(), "clicked 40000");
}

TEST_F(MenuTest, KeyEquivalentsMatchKeyAndModifiers)
{
    // A key window is made so the key presses below have a window to go to before the menu's key
    // equivalents are tried.
    objc::StrongRef window = objc::StrongRef::adopt(Window::create({{0, 0}, {50, 50}}, WindowStyleMask::Titled));
    Window::setReleasedWhenClosed(window.get(), false);
    Window::makeKeyAndOrderFront(window.get());
    struct Case {
        unsigned modifiers;
        const char* key;
        std::vector<std::string> expected;
    };
    // The expected lines use Quit's tag in decimal, 1903520116, as itemClicked writes it with
    // std::to_string.
    const Case cases[] = {
        {RawModifier::Ctrl, "AD01", {"clicked 1903520116"}},          // Ctrl+Q is Command-Q
        {RawModifier::Ctrl | RawModifier::Shift, "AD01", {}},         // extra Shift: no match
        {RawModifier::Alt, "AD01", {}},                               // no Command: no key-equivalent pass
        {RawModifier::Ctrl | RawModifier::Alt, "AC01", {}},
    };
    // The trace is cleared before each case, so each expectation covers only that one key press.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        trace().clear();
        display().setModifiers(c.modifiers);
        display().keyDown(c.key);
        EXPECT_EQ(trace(), c.expected);
    }
    // The same Ctrl+AD01 press that fired Quit in the first case now does nothing, so key
    // equivalents pass through validation just as clicks do.
    enabledByTag()[0x71756974] = false;
    trace().clear();
    display().setModifiers(RawModifier::Ctrl);
    display().keyDown("AD01");
    EXPECT_TRUE(trace().empty()) << "a disabled item's key equivalent sends nothing";
    Window::close(window.get());
}

TEST_F(MenuTest, ItemsWithoutTargetGoToTheApplication)
{
    // A menu of its own, never installed as the main menu, whose items get no target, so their
    // actions are looked up at the application.
    objc::StrongRef menu = objc::StrongRef::adopt(Menu::create("Apple"));
    objc::StrongRef hide = objc::StrongRef::adopt(MenuItem::create("Hide", objc::selector("hide:"), u"h"));
    objc::StrongRef nothing = objc::StrongRef::adopt(MenuItem::create("Nothing", objc::selector("noSuchAction:"), u""));
    Menu::addItem(menu.get(), hide.get());
    // Inserting at index 0 pushes Hide, which was added first, to index 1.
    Menu::insertItem(menu.get(), nothing.get(), 0);
    EXPECT_EQ(Menu::indexOfItem(menu.get(), hide.get()), 1);
    // update revalidates the items: hide: finds an object that answers it, while noSuchAction:
    // finds none, which leaves Nothing disabled.
    Menu::update(menu.get());
    EXPECT_TRUE(MenuItem::isEnabled(hide.get()));
    EXPECT_FALSE(MenuItem::isEnabled(nothing.get())) << "nobody answers the action";
    EXPECT_TRUE(Menu::clickPath(menu.get(), {"Hide"}));
    EXPECT_TRUE(Application::isHidden());
}

} // namespace
} // namespace appkit_test
