#pragma once

#include "platform/appkit/Types.h"

#include <string>
#include <vector>

namespace platform::appkit {

/// NSMenu: objects of the run-time class "NSMenu" or a subclass. A menu retains its items;
/// an item retains its submenu; supermenu, delegate and target are back references. The
/// delegate hears menuWillOpen: (with the menu) when a menu opens. Messages: init,
/// initWithTitle:, addItem:, insertItem:atIndex:, update, performKeyEquivalent:.
class Menu {
public:
    static objc::Class baseClass();
    /// alloc + init of `cls` (NSMenu when null) and the title; the caller owns the reference.
    static objc::id create(const std::string& title, objc::Class cls = nullptr);

    static const std::string& title(objc::id menu);
    static void setTitle(objc::id menu, std::string title);
    static NSInteger numberOfItems(objc::id menu);
    static objc::id itemAtIndex(objc::id menu, NSInteger index);
    static const std::vector<objc::id>& items(objc::id menu);
    /// addItem: and insertItem:atIndex: (an index past the end appends).
    static void addItem(objc::id menu, objc::id item);
    static void insertItem(objc::id menu, objc::id item, NSInteger index);
    static void removeItemAtIndex(objc::id menu, NSInteger index);
    static objc::id itemWithTag(objc::id menu, NSInteger tag);
    static NSInteger indexOfItem(objc::id menu, objc::id item);
    static objc::id supermenu(objc::id menu);
    static objc::id delegate(objc::id menu);
    static void setDelegate(objc::id menu, objc::id delegate);
    static bool autoenablesItems(objc::id menu);
    static void setAutoenablesItems(objc::id menu, bool autoenables);

    /// Validates every item (update): with autoenables on, an item with an action is enabled
    /// when its target (NSApp for a nil target) answers the action and, when it answers
    /// validateMenuItem:, says YES; an item without an action whose submenu is empty is
    /// disabled.
    static void update(objc::id menu);
    /// The menu opens: menuWillOpen: to the delegate, then update.
    static void willOpen(objc::id menu);

    /// The first enabled item, here or in a submenu, whose key equivalent and modifier mask
    /// match the key-down event; its action is sent and the answer is true. Nil menu: false.
    static bool performKeyEquivalent(objc::id menu, objc::id event);

    /// Opens the menus along a path of titles from `menu` (each item's submenu in turn; the
    /// starting menu too unless it is a menu bar, which is always open); answers the item the
    /// path names, or nil.
    static objc::id openPath(objc::id menu, const std::vector<std::string>& titles, bool isMenuBar = false);
    /// Opens the path and clicks its last item: when it is enabled and has an action, the
    /// action goes to its target and the answer is true.
    static bool clickPath(objc::id menu, const std::vector<std::string>& titles, bool isMenuBar = false);
};

/// NSMenuItem: objects of "NSMenuItem" or a subclass. Messages: init,
/// initWithTitle:action:keyEquivalent:, setTarget:, setAction:.
class MenuItem {
public:
    static objc::Class baseClass();
    /// alloc + init of `cls` (NSMenuItem when null) with the title, action and key
    /// equivalent; the caller owns the reference.
    static objc::id create(const std::string& title, objc::SEL action, std::u16string keyEquivalent,
                           objc::Class cls = nullptr);
    /// A new separator item; the caller owns the reference.
    static objc::id separator();

    static const std::string& title(objc::id item);
    static void setTitle(objc::id item, std::string title);
    static bool isSeparator(objc::id item);
    static objc::SEL action(objc::id item);
    static void setAction(objc::id item, objc::SEL action);
    static objc::id target(objc::id item);
    static void setTarget(objc::id item, objc::id target);
    static NSInteger tag(objc::id item);
    static void setTag(objc::id item, NSInteger tag);
    static const std::u16string& keyEquivalent(objc::id item);
    static void setKeyEquivalent(objc::id item, std::u16string key);
    /// Command by default.
    static NSUInteger keyEquivalentModifierMask(objc::id item);
    static void setKeyEquivalentModifierMask(objc::id item, NSUInteger mask);
    static bool isEnabled(objc::id item);
    static void setEnabled(objc::id item, bool enabled);
    static NSInteger state(objc::id item);
    static void setState(objc::id item, NSInteger state);
    static objc::id submenu(objc::id item);
    /// Retains the submenu and makes this item's menu its supermenu.
    static void setSubmenu(objc::id item, objc::id submenu);
    static objc::id menu(objc::id item);

    /// Whether the item would be enabled now (the rule of Menu::update), without storing it.
    static bool validate(objc::id item);
    /// Sends the action to the target (NSApp for a nil target that does not answer it).
    static bool performAction(objc::id item);
};

} // namespace platform::appkit
