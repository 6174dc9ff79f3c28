/*
 * Tests the menu layer against a fake application and display. Clicks in the menu bar and key
 * equivalents become commands for the application, and item validation decides whether a click
 * counts. Shortcuts turn into key equivalents, readable text and accelerator entries. The MenuTest
 * fixture builds a bar whose Help submenu holds two tagged commands, installs it on the
 * application and clears the trace, so each test starts with an empty trace. The standalone tests
 * at the end cover title mnemonics, key-equivalent conversion and the accelerator map without the
 * fixture.
 */
#include "ApplicationFixture.h"

#include "platform/appkit/Event.h"
#include "platform/appkit/KeyEquivalentText.h"
#include "platform/appkit/Menu.h"
#include "uia/CocoaMenu.h"
#include "uia/HMenu.h"
#include "uia/PopupMenuEventTarget.h"

namespace Qor::UIA {
namespace {

using appkit::Menu;
using appkit::MenuItem;

/// The program's menu bar: the application menu and a Help menu with two commands.
class MenuTest : public ApplicationTest {
protected:
    // Each insertion index is checked as the bar is built. insertCommandAt at -1 appends and
    // returns the new index, first 0 and then 1. The Help submenu comes back as index 1 of the
    // bar, behind the application menu. The trace is cleared last, so building and installing the
    // bar leave no entries for the tests to see.
    void SetUp() override
    {
        ApplicationTest::SetUp();
        m_bar.create();
        HPopupMenu help;
        help.create();
        EXPECT_EQ(help.insertCommandAt(-1, "&Visit the Knowledge Base", 40000, 0, 0), 0);
        // && stands for a literal ampersand, so the visible title is "Contact & Support", the form
        // that clickMenu uses below.
        EXPECT_EQ(help.insertCommandAt(-1, "&Contact && Support", 40001, 0, 0), 1);
        EXPECT_EQ(m_bar.insertSubMenuAt(-1, "&Help", help), 1);
        // Keeps the platform menu rather than the HPopupMenu, because the local help object ends
        // with SetUp.
        m_help = help.getMenu();
        app().setMenu(m_bar);
        trace().clear();
    }

    // Items carry their command id as tag, so a Help item is found by the id it was inserted with.
    objc::id helpItem(std::int32_t tag) const { return Menu::itemWithTag(m_help, tag); }

    HMenuBar m_bar;
    // Null until SetUp runs.
    objc::id m_help = nullptr;
};

TEST_F(MenuTest, ClicksClimbToTheApplicationAsCommands)
{
    // Menu paths use the visible titles, with the mnemonic marks already removed.
    EXPECT_TRUE(display().clickMenu({"Help", "Visit the Knowledge Base"}));
    // Opening, validating both items, the command.
    EXPECT_EQ(trace(), (std::vector<std::string>{"app 1202", "app 1201", "app 1201", "app 1200"}));
    EXPECT_TRUE(display().clickMenu({"Help", "Contact & Support"}));
    EXPECT_TRUE(display().clickMenu({"Apple", "About"}));
    // Commands arrive in click order. The About item of the application menu brings its own id,
    // which was never inserted by this test.
    EXPECT_EQ(app().m_commands, (std::vector<std::int32_t>{40000, 40001, 0x61626F75}));
    // The stored submenu title has lost the & of "&Help".
    EXPECT_EQ(Menu::title(m_help), "Help");

    // Quit from the menu starts the quit protocol.
    EXPECT_TRUE(display().clickMenu({"Apple", "Quit"}));
    EXPECT_TRUE(app().isQuitRequested());
    // Quitting is both a quit request and a command, and the id sent is the one Ctrl+Q sends in
    // the next test.
    EXPECT_EQ(app().m_commands.back(), 0x71756974);
}

TEST_F(MenuTest, CtrlQIsTheQuitKeyEquivalent)
{
    // The application will refuse to quit. The test checks only that the command and one 10002
    // event arrive.
    app().m_bMayQuit = false;
    // Ctrl is the modifier that reads as Command here, as the shortcut-text test below shows.
    display().setModifiers(appkit::RawModifier::Ctrl);
    display().typeKey("AD01");
    EXPECT_EQ(app().m_commands, (std::vector<std::int32_t>{0x71756974}));
    // Counted rather than compared whole, so other trace entries from the key handling do not
    // matter. One key press gives exactly one such event.
    EXPECT_EQ(std::count(trace().begin(), trace().end(), "app 10002"), 1);
    // Modifiers stay set on the display until they are reset.
    display().setModifiers(0);
    display().typeKey("AD01"); // a plain q is no shortcut
    EXPECT_EQ(app().m_commands.size(), 1u);
}

TEST_F(MenuTest, ValidationCanDisableAnItemAndADisabledItemSendsNothing)
{
    // Answers only update events. For 40001 it disables the item through the menu named in the
    // event. Returning true marks the validation as answered, so the item stays disabled.
    app().m_handler = [this](std::uint32_t id, EventData* data) {
        if (id != kEventCommandUpdate)
            return false;
        auto* update = static_cast<MenuEventData*>(data);
        if (update->command == 40001)
            MenuItem::setEnabled(Menu::itemWithTag(update->menu->getMenu(), 40001), false);
        return true;
    };
    // A click on a disabled item fails and sends no command.
    EXPECT_FALSE(display().clickMenu({"Help", "Contact & Support"}));
    EXPECT_FALSE(MenuItem::isEnabled(helpItem(40001)));
    EXPECT_TRUE(display().clickMenu({"Help", "Visit the Knowledge Base"}));
    EXPECT_EQ(app().m_commands, (std::vector<std::int32_t>{40000}));

    // Unanswered, validation enables every item again.
    app().m_handler = nullptr;
    EXPECT_TRUE(display().clickMenu({"Help", "Contact & Support"}));
    // 40001 follows 40000 directly because the refused click earlier left nothing in the list.
    EXPECT_EQ(app().m_commands, (std::vector<std::int32_t>{40000, 40001}));
}

TEST_F(MenuTest, ItemsWithoutTagSendNothingAndAreEnabled)
{
    // Index 1 of the bar is the item that holds the Help submenu, and it has no tag.
    objc::id holder = Menu::itemAtIndex(m_bar.getMenu(), 1);
    ASSERT_EQ(MenuItem::tag(holder), 0);
    EXPECT_TRUE(MenuItem::validate(holder));
    // Calls the click action directly, with the item as sender. Because the tag is 0, nothing
    // reaches the application and the trace stays empty.
    objc::send<void>(holder, objc::selector("onItemClicked:"), holder);
    EXPECT_TRUE(trace().empty());
}

TEST_F(MenuTest, ADeletedApplicationGetsNoLateCommand)
{
    // With the application gone the bar has no event target, so a later click has nobody to send
    // to.
    m_module.destroyApplication();
    EXPECT_EQ(DETAIL::CocoaMenu::eventTarget(m_bar.getMenu()), nullptr);
    // The result is ignored; only the absence of trace entries matters.
    display().clickMenu({"Help", "Visit the Knowledge Base"});
    EXPECT_TRUE(trace().empty());
}

TEST_F(MenuTest, InsertionRules)
{
    HPopupMenu popup;
    popup.create();
    // A submenu with no items is refused with -1, and the bar keeps its two items.
    EXPECT_EQ(m_bar.insertSubMenuAt(-1, "Empty", popup), -1);
    EXPECT_EQ(Menu::numberOfItems(m_bar.getMenu()), 2);
    // The fourth argument is a flag set. The checks below show that 0x2 gives an item state 1,
    // that 0x1 leaves it disabled, and that 0 leaves it enabled.
    EXPECT_EQ(popup.insertCommandAt(-1, "One", 1, 0x2, 0), 0);
    EXPECT_EQ(popup.insertCommandAt(-1, "Two", 2, 0x1, 0), 1);
    EXPECT_EQ(popup.insertCommandAt(-1, "Three", 3, 0, 0), 2);
    // Inserting at 0 puts Zero first and shifts the others up by one. Lookups by id are not
    // affected.
    EXPECT_EQ(popup.insertCommandAt(0, "Zero", 4, 0, 0), 0);
    EXPECT_EQ(MenuItem::state(Menu::itemWithTag(popup.getMenu(), 1)), 1);
    EXPECT_FALSE(popup.getItemEnabledId(2));
    EXPECT_TRUE(popup.getItemEnabledId(3));
    // An unknown id reads as disabled rather than as an error.
    EXPECT_FALSE(popup.getItemEnabledId(99));
    EXPECT_EQ(MenuItem::title(Menu::itemAtIndex(popup.getMenu(), 0)), "Zero");

    // Quit and About are the application menu's: no item, only Command-Q recorded.
    EXPECT_EQ(popup.insertCommandAt(-1, "Quit", 0x71756974, 0, 0), -1);
    // Quit is refused as an item but kept as the popup's special command, and the popup still has
    // its four items.
    EXPECT_EQ(popup.getSpecialCommandId(), 0x71756974);
    EXPECT_EQ(Menu::numberOfItems(popup.getMenu()), 4);
    // The shortcut map is a static of HMenu, so the entry is read through the class and not
    // through the popup.
    EXPECT_EQ(HMenu::s_mapCommandShortcuts.at(0x20000051), 0x71756974);

    // Preferences land at index 2 of the application menu, before a new separator.
    objc::id appMenu = HMenuBar::getApplicationMenu().getMenu();
    const auto before = Menu::numberOfItems(appMenu);
    // Index 2 is a position in the application menu, not in popup. The count rises by two: the
    // item plus the separator after it.
    EXPECT_EQ(popup.insertCommandAt(-1, "Settings", 0x70726566, 0, 0), 2);
    EXPECT_EQ(Menu::numberOfItems(appMenu), before + 2);
    EXPECT_EQ(MenuItem::tag(Menu::itemAtIndex(appMenu, 2)), 0x70726566);
    EXPECT_EQ(MenuItem::keyEquivalent(Menu::itemAtIndex(appMenu, 2)), u",");
    EXPECT_TRUE(MenuItem::isSeparator(Menu::itemAtIndex(appMenu, 3)));
    EXPECT_EQ(HMenu::s_mapCommandShortcuts.at(0x2000002C), 0x70726566);

    // A shortcut is shown by the item and copied into the accelerators by setMenu.
    EXPECT_EQ(popup.insertCommandAt(-1, "Open", 5, 0, kKeyModCommand | 'O'), 4);
    // Without Shift the letter is shown in lower case, like the 'a' case of the key-equivalent
    // test.
    EXPECT_EQ(MenuItem::keyEquivalent(Menu::itemWithTag(popup.getMenu(), 5)), u"o");
    // Only after this second setMenu is the Open shortcut expected in the accelerator manager.
    app().setMenu(m_bar);
    EXPECT_EQ(app().getAcceleratorManager().getCommand(kKeyModCommand | 'O'), 5);
}

TEST_F(MenuTest, ShortcutsReadWithLinuxModifierNames)
{
    objc::id appMenu = HMenuBar::getApplicationMenu().getMenu();
    // The application menu's Quit item reads "Ctrl+Q", because Command is written as Ctrl.
    EXPECT_EQ(appkit::keyEquivalentText(Menu::itemWithTag(appMenu, 0x71756974)), "Ctrl+Q");
    // The fourth item from the end of the application menu has a Command-Option equivalent.
    EXPECT_EQ(appkit::keyEquivalentText(Menu::itemAtIndex(appMenu, Menu::numberOfItems(appMenu) - 4)), "Ctrl+Alt+H");
    // An item without a shortcut reads as an empty string.
    EXPECT_EQ(appkit::keyEquivalentText(helpItem(40000)), "");

    HPopupMenu popup;
    popup.create();
    // Command reads as Ctrl, Control as Super and Option as Alt. Named keys are spelled out, for
    // example Page Down.
    const std::pair<KeyCode, const char*> cases[] = {
        {kKeyModCommand | kKeyModShift | 'A', "Ctrl+Shift+A"},
        {kKeyModControl | kKeyF1, "Super+F1"},
        {kKeyModOption | kKeyF12, "Alt+F12"},
        {kKeyModCommand | kKeyPageDown, "Ctrl+Page Down"},
        {kKeyModCommand | ',', "Ctrl+,"},
    };
    // Pre-incremented in the loop, so the items get ids 101 to 105 and each lookup finds the item
    // just inserted.
    std::int32_t command = 100;
    for (const auto& [shortcut, text] : cases) {
        popup.insertCommandAt(-1, "Item", ++command, 0, shortcut);
        EXPECT_EQ(appkit::keyEquivalentText(Menu::itemWithTag(popup.getMenu(), command)), text);
    }
}

TEST_F(MenuTest, PopupMenuEventsAreRecordedAndPassedAsAsked)
{
    // A singleton, so its target and last command outlive the test. The target is set back to null
    // at the end.
    PopupMenuEventTarget& popup = PopupMenuEventTarget::instance();
    CommandEventData command;
    command.command = 40001;
    // With no target nothing is delivered, yet the command is still recorded as the last one.
    EXPECT_FALSE(popup.sendEvent(kEventCommand, &command)); // no target
    EXPECT_EQ(popup.getLastCommand(), 40001);
    popup.setTarget(&app(), false);
    command.command = 40000;
    EXPECT_FALSE(popup.sendEvent(kEventCommand, &command));
    QueryEventData query;
    // The may-quit query returns true while a target is set.
    EXPECT_TRUE(popup.sendEvent(kEventAppMayQuit, &query));
    popup.setTarget(&app(), true);
    popup.sendEvent(kEventCommand, &command);
    popup.setTarget(nullptr, false);
    // Only one 40000 arrives from the two sends made with a target. The 40001 sent with no target
    // never arrives.
    EXPECT_EQ(app().m_commands, (std::vector<std::int32_t>{40000}));
    EXPECT_EQ(popup.getLastCommand(), 40000);
}

TEST(MenuTitle, MnemonicMarksAreDropped)
{
    // && keeps one ampersand and a single & before a character is dropped. In "&&&x" the pair
    // gives one & and the third is a mark, which leaves "&x". A trailing & is dropped, and UTF-8
    // bytes after a mark are kept whole.
    const std::pair<const char*, const char*> cases[] = {
        {"&Help", "Help"}, {"a&&b", "a&b"}, {"&&&x", "&x"}, {"x&", "x"}, {"&\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    for (const auto& [title, expected] : cases)
        EXPECT_EQ(makeTitleString(title), expected) << title;
}

TEST(MenuKeyEquivalent, ShortcutsBecomeCharacterAndMask)
{
    namespace F = appkit::EventModifierFlags;
    struct Case {
        KeyCode shortcut;
        char16_t character;
        std::uint64_t mask;
    };
    // Letters are lower case unless Shift is held. Function and arrow keys become private-use
    // characters, and F keys also get the Function flag. The raw values 4, 6 and 7 pass through
    // unchanged. The keypad bit adds NumericPad, and keypad Return maps to 5 rather than to the
    // 0x0D of plain Return.
    const Case cases[] = {
        {kKeyModCommand | 'A', u'a', F::Command},
        {kKeyModCommand | kKeyModShift | 'A', u'A', F::Command | F::Shift},
        {kKeyModCommand | kKeyF1, 0xF704, F::Command | F::Function},
        {kKeyModCommand | kKeyF12, 0xF70F, F::Command | F::Function},
        {kKeyModCommand | kKeyEscape, 0x1B, F::Command},
        {kKeyModCommand | kKeyLeft, 0xF702, F::Command},
        {kKeyModControl | kKeyClear, 0xF739, F::Control},
        {kKeyModOption | kKeyReturn, 0x0D, F::Option},
        {kKeyModCommand | 4, 4, F::Command},
        {kKeyModCommand | 6, 6, F::Command},
        {kKeyModCommand | 7, 7, F::Command},
        {kKeyModCommand | kKeyModKeypad | '1', u'1', F::Command | F::NumericPad},
        {kKeyModCommand | kKeyModKeypad | kKeyReturn, 5, F::Command | F::NumericPad},
    };
    for (const Case& c : cases) {
        // The shortcut is printed in hex so that a failing case can be found in the table.
        SCOPED_TRACE(testing::Message() << std::hex << c.shortcut);
        const DETAIL::KeyEquivalent key = DETAIL::keyEquivalentFor(c.shortcut);
        // Cast to int so that gtest prints the characters as numbers.
        EXPECT_EQ(int(key.character), int(c.character));
        EXPECT_EQ(key.modifierMask, c.mask);
    }
}

TEST(Accelerators, KeypadKeysFallBackToTheKeyWithoutTheKeypadBit)
{
    AcceleratorManagerImplMap map;
    map.add(kKeyModCommand | '1', 7);
    map.add(kKeyModCommand | 'O', 5);
    map.add(kKeyModCommand | 'O', 6); // replaces
    EXPECT_EQ(map.getCommand(kKeyModCommand | 'O'), 6);
    // There is no exact entry for the keypad key, so the lookup retries without the keypad bit and
    // finds 7.
    EXPECT_EQ(map.getCommand(kKeyModCommand | kKeyModKeypad | '1'), 7);
    EXPECT_EQ(map.getCommand(kKeyModCommand | '2'), 0);
    // Modifiers must match exactly: Shift-1 is not Command-1.
    EXPECT_EQ(map.getCommand(kKeyModShift | '1'), 0);
    map.removeAll();
    EXPECT_EQ(map.getCommand(kKeyModCommand | '1'), 0);
    EXPECT_EQ(*AppTarget::instance(), 0);
}

} // namespace
} // namespace Qor::UIA
