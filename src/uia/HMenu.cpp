/*
 * Builds menus and menu items on the Cocoa menu classes. Titles have their ampersands stripped,
 * and shortcuts become key equivalents with modifier masks. Every shortcut is also recorded in a
 * static map from shortcut to command that all menus share. The quit, about and preferences
 * commands are not added to the menu they are inserted into; they are tied to the application menu
 * instead, and HMenuBar::create puts that menu first in the main menu.
 */
#include "uia/HMenu.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/Menu.h"
#include "platform/objc/Message.h"
#include "platform/objc/NSObject.h"
#include "platform/objc/Runtime.h"
#include "uia/Application.h"
#include "uia/CocoaMenu.h"

namespace Qor::UIA {
namespace {

namespace objc = platform::objc;
namespace Flags = platform::appkit::EventModifierFlags;
using platform::appkit::Menu;
using platform::appkit::MenuItem;
using DETAIL::CocoaMenu;

constexpr std::int32_t kCommandAbout = 0x61626F75; // 'abou'
constexpr std::int32_t kCommandQuit = 0x71756974;  // 'quit'
constexpr std::int32_t kCommandPref = 0x70726566;  // 'pref'

// A negative index appends after the last item.
int insertionIndex(objc::id menu, int index)
{
    return index < 0 ? int(Menu::numberOfItems(menu)) : index;
}

} // namespace

std::map<std::uint32_t, std::int32_t> HMenu::s_mapCommandShortcuts;

// Removes each '&' once, so "&File" gives "File" while "a&&b" gives "a&b", because the search goes
// on after the kept character.
std::string makeTitleString(GP::CharSequence<char> title)
{
    std::string text = title.str();
    for (std::size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1))
        text.erase(at, 1);
    return text;
}

DETAIL::KeyEquivalent DETAIL::keyEquivalentFor(KeyCode shortcut)
{
    KeyEquivalent result;
    if (shortcut & kKeyModCommand)
        result.modifierMask |= Flags::Command;
    if (shortcut & kKeyModKeypad)
        result.modifierMask |= Flags::NumericPad;
    if (shortcut & kKeyModShift)
        result.modifierMask |= Flags::Shift;
    if (shortcut & kKeyModControl)
        result.modifierMask |= Flags::Control;
    if (shortcut & kKeyModOption)
        result.modifierMask |= Flags::Option;

    const auto low = static_cast<char16_t>(shortcut & 0xFFFF);
    char16_t c = low;
    // The case of ASCII characters follows Shift: Shift with 'a' gives 'A', and 'Q' without Shift
    // gives 'q'.
    if (c < 0x80)
        c = static_cast<char16_t>((shortcut & kKeyModShift) ? std::toupper(c) : std::tolower(c));
    if (shortcut & 0x10000) {
        c = static_cast<char16_t>(low - 0x8FD); // F1 (0x10001) gives 0xF704
        result.modifierMask |= Flags::Function;
    } else if (!(shortcut & kKeyModKeypad) && low >= 1 && low <= 18 && ((0x3FF97u >> (low - 1)) & 1)) {
        static constexpr char16_t kSpecial[19] = {0,      0x1B,   0x08,   0x09,   0,      0x0D,   0,
                                                  0,      0xF727, 0xF728, 0xF729, 0xF72B, 0xF72C, 0xF72D,
                                                  0xF700, 0xF701, 0xF702, 0xF703, 0xF739};
        c = kSpecial[low];
    }
    result.character = c;
    return result;
}

int HMenu::insertCommandAt(int index, GP::CharSequence<char> title, std::int32_t command, std::uint32_t flags,
                           KeyCode shortcut)
{
    // No item is made and the call returns -1. Either command records Command+Q for quit.
    if (command == kCommandQuit || command == kCommandAbout) {
        // Both are items of the application menu already.
        s_mapCommandShortcuts[kKeyModCommand | 'Q'] = kCommandQuit;
        m_nSpecialCommandId = kCommandQuit;
        return -1;
    }
    // The separator is inserted at 2 first and the item at 2 after it, so the preferences item
    // ends up directly above the separator.
    if (command == kCommandPref) {
        objc::id appMenu = CocoaMenu::applicationMenu();
        objc::id separator = MenuItem::separator();
        Menu::insertItem(appMenu, separator, 2);
        // Released once inserted, which leaves the menu's own reference.
        objc::release(separator);
        objc::id item = CocoaMenu::createItem(makeTitleString(title), kCommandPref, u",");
        Menu::insertItem(appMenu, item, 2);
        objc::release(item);
        s_mapCommandShortcuts[kKeyModCommand | ','] = kCommandPref;
        m_nSpecialCommandId = kCommandPref;
        return 2;
    }
    if (!m_pMenu)
        return -1;
    objc::id item = CocoaMenu::createItem(makeTitleString(title), command);
    // Flag bit 0 disables the item and flag bit 1 checks it.
    MenuItem::setEnabled(item, !(flags & 0x1));
    MenuItem::setState(item, (flags & 0x2) ? 1 : 0);
    if (shortcut != 0) {
        const DETAIL::KeyEquivalent key = DETAIL::keyEquivalentFor(shortcut);
        MenuItem::setKeyEquivalent(item, std::u16string(1, key.character));
        MenuItem::setKeyEquivalentModifierMask(item, key.modifierMask);
        // The map is keyed by the raw shortcut code, so a later item with the same shortcut
        // replaces the earlier command.
        s_mapCommandShortcuts[shortcut] = command;
    }
    const int at = insertionIndex(m_pMenu, index);
    Menu::insertItem(m_pMenu, item, at);
    objc::release(item);
    return at;
}

int HMenu::insertSubMenuAt(int index, GP::CharSequence<char> title, const HPopupMenu& popup)
{
    // A popup that is missing or empty is not attached, and the call returns -1.
    if (!m_pMenu || !popup.getMenu() || Menu::numberOfItems(popup.getMenu()) == 0)
        return -1;
    const std::string text = makeTitleString(title);
    objc::id item = MenuItem::create(text, nullptr, u"", CocoaMenu::menuItemClass());
    // The submenu takes the item's title.
    Menu::setTitle(popup.getMenu(), text);
    MenuItem::setSubmenu(item, popup.getMenu());
    const int at = insertionIndex(m_pMenu, index);
    Menu::insertItem(m_pMenu, item, at);
    objc::release(item);
    return at;
}

// A tag with no item reads as disabled.
bool HMenu::getItemEnabledId(int command) const
{
    objc::id item = Menu::itemWithTag(m_pMenu, command);
    return item && MenuItem::isEnabled(item);
}

void HMenuBar::create()
{
    m_pMenu = CocoaMenu::createMenu("MainMenu", Application::getApplication());
    CocoaMenu::keepForProcess(m_pMenu);
    objc::id apple = MenuItem::create("Apple", nullptr, u"", CocoaMenu::menuItemClass());
    MenuItem::setSubmenu(apple, CocoaMenu::applicationMenu());
    Menu::addItem(m_pMenu, apple);
    objc::release(apple);
    objc::id app = platform::appkit::Application::sharedApplication();
    // setAppleMenu: is sent through performSelector:withObject:, so it is resolved at run time.
    objc::send<objc::id>(app, objc::selector("performSelector:withObject:"), objc::selector("setAppleMenu:"),
                     CocoaMenu::applicationMenu());
}

HMenu HMenuBar::getApplicationMenu()
{
    return HMenu(CocoaMenu::applicationMenu());
}

// The argument is not used.
void HPopupMenu::create(int)
{
    m_pMenu = CocoaMenu::createMenu("", nullptr);
    CocoaMenu::keepForProcess(m_pMenu);
}

} // namespace Qor::UIA
