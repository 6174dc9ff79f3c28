/*
 * Backs NSMenu and NSMenuItem with per-object state. A menu retains its items in order, and an
 * item retains its submenu. Each link is mirrored by a back reference, item to menu and submenu to
 * supermenu, which the owners clear when they release. update revalidates items against their
 * resolved targets. performKeyEquivalent walks the tree depth-first for a matching key, and
 * openPath and clickPath walk titles the way a user opens menus. Adding items, update, key
 * equivalents and setting action or target go through messages, so subclass overrides apply; the
 * rest reads and writes the state directly.
 */
#include "platform/appkit/Menu.h"

#include "platform/appkit/Application.h"
#include "platform/appkit/ClassRegistry.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/ObjectState.h"
#include "platform/appkit/TextUnits.h"
#include "platform/cf/String.h"
#include "platform/objc/ClassTable.h"
#include "platform/objc/NSObject.h"

#include <algorithm>
#include <utility>

namespace platform::appkit {
namespace {

// A menu's title, retained items, supermenu back reference, unretained delegate, and whether
// update validates items.
struct tMenuState {
    static constexpr const char* kIvar = "_menuState";
    std::string title;
    std::vector<objc::id> items; // retained
    objc::id supermenu = nullptr; // back reference
    objc::id delegate = nullptr;  // not retained
    bool bAutoenables = true;
};

// New items default to a Command mask and enabled. The submenu is retained; target and menu are
// not.
struct tItemState {
    static constexpr const char* kIvar = "_menuItemState";
    std::string title;
    objc::SEL action = nullptr;
    objc::id target = nullptr; // not retained
    NSInteger tag = 0;
    std::u16string keyEquivalent;
    NSUInteger modifierMask = EventModifierFlags::Command;
    bool bEnabled = true;
    NSInteger state = 0;
    objc::id submenu = nullptr; // retained
    objc::id menu = nullptr;    // back reference
    bool bSeparator = false;
};

// All state access goes through DETAIL::stateOrBlank, so these helpers always return a reference.
tMenuState& menuState(objc::id menu)
{
    return DETAIL::stateOrBlank<tMenuState>(menu);
}

tItemState& itemState(objc::id item)
{
    return DETAIL::stateOrBlank<tItemState>(item);
}

// Declared here because utf8Of, defined first, calls it.
std::u16string unitsOf(const cf::String* text);

std::string utf8Of(const cf::String* text)
{
    return utf8FromUnits(unitsOf(text));
}

std::u16string unitsOf(const cf::String* text)
{
    if (!text)
        return {};
    // Copies the string's UTF-16 units in a single getCharacters call; a null string gives an
    // empty result.
    std::u16string units(text->length(), u'\0');
    text->getCharacters(0, units.size(), units.data());
    return units;
}

// --- Messages

objc::id menuInitWithTitle(objc::id self, objc::SEL, const cf::String* title)
{
    // The object's own init runs first, and the title is set only if it returns an object.
    static const objc::SEL s_init = objc::selector("init");
    self = objc::send<objc::id>(self, s_init);
    if (self)
        menuState(self).title = utf8Of(title);
    return self;
}

void menuDealloc(objc::id self, objc::SEL cmd)
{
    if (DETAIL::hasState<tMenuState>(self)) {
        std::vector<objc::id> items;
        // Items are swapped out first, so the menu's state is already empty when releasing an item
        // triggers other code.
        items.swap(menuState(self).items);
        for (objc::id item : items) {
            // Clears the back reference so an item that survives does not point at a freed menu
            // and can join another one.
            itemState(item).menu = nullptr;
            objc::release(item);
        }
        DETAIL::dropState<tMenuState>(self);
    }
    objc::sendSuper<void>(self, DETAIL::baseClasses().menu, cmd);
}

void menuInsertItem(objc::id self, objc::SEL, objc::id item, NSInteger index)
{
    // Null items are ignored, and so are items already in a menu, including this one.
    if (!item || itemState(item).menu)
        return; // an item belongs to one menu at a time
    auto& items = menuState(self).items;
    // Out-of-range indexes are clamped. With three items, index 99 appends at 3 and index -5
    // inserts at 0.
    const auto at = std::size_t(std::clamp<NSInteger>(index, 0, NSInteger(items.size())));
    items.insert(items.begin() + long(at), objc::retain(item));
    itemState(item).menu = self;
    // A submenu attached before its item joined a menu learns its supermenu now.
    if (objc::id sub = itemState(item).submenu)
        menuState(sub).supermenu = self;
}

void menuAddItem(objc::id self, objc::SEL, objc::id item)
{
    menuInsertItem(self, nullptr, item, NSInteger(menuState(self).items.size()));
}

// With autoenabling off, every enabled flag stays as last set.
void menuUpdate(objc::id self, objc::SEL)
{
    if (!menuState(self).bAutoenables)
        return;
    // A copy, since validation calls out and may change the menu's items.
    const std::vector<objc::id> items = menuState(self).items;
    for (objc::id item : items)
        if (itemState(item).action || itemState(item).submenu)
            itemState(item).bEnabled = MenuItem::validate(item);
}

// Both sides are lower-cased and the four modifiers must match exactly. "s" with Command matches
// Cmd+S but not Cmd+Shift+S, while "S" asks for Command plus Shift.
bool keyMatches(objc::id item, const EventRecord& e)
{
    const tItemState& s = itemState(item);
    if (s.keyEquivalent.empty() || e.charactersIgnoringModifiers.empty())
        return false;
    constexpr NSUInteger kRelevant = EventModifierFlags::Command | EventModifierFlags::Option |
                                     EventModifierFlags::Control | EventModifierFlags::Shift;
    NSUInteger wanted = s.modifierMask & kRelevant;
    auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c; };
    std::u16string key = s.keyEquivalent;
    if (key.size() == 1 && key[0] >= u'A' && key[0] <= u'Z')
        wanted |= EventModifierFlags::Shift; // a capital letter asks for Shift
    std::u16string typed = e.charactersIgnoringModifiers;
    std::transform(key.begin(), key.end(), key.begin(), lower);
    std::transform(typed.begin(), typed.end(), typed.begin(), lower);
    return key == typed && (e.modifierFlags & kRelevant) == wanted;
}

// A submenu item is never matched itself, only searched with the same message. The first match
// ends the search, and if it is disabled the result is false without trying later items.
bool menuPerformKeyEquivalent(objc::id self, objc::SEL cmd, objc::id event)
{
    const EventRecord& e = Event::record(event);
    if (e.type != EventType::KeyDown)
        return false;
    const std::vector<objc::id> items = menuState(self).items;
    for (objc::id item : items) {
        if (objc::id sub = itemState(item).submenu) {
            if (objc::send<bool>(sub, cmd, event))
                return true;
            continue;
        }
        if (!keyMatches(item, e))
            continue;
        // Keeps the item alive while update runs validation code that may remove it from the menu.
        objc::StrongRef keep = objc::StrongRef::retained(item);
        Menu::update(self);
        if (!itemState(item).bEnabled)
            return false;
        return MenuItem::performAction(item);
    }
    return false;
}

// The key equivalent is copied as UTF-16 units; the mask keeps its Command default.
objc::id itemInitWithTitle(objc::id self, objc::SEL, const cf::String* title, objc::SEL action,
                           const cf::String* key)
{
    static const objc::SEL s_init = objc::selector("init");
    self = objc::send<objc::id>(self, s_init);
    if (self) {
        itemState(self).title = utf8Of(title);
        itemState(self).action = action;
        itemState(self).keyEquivalent = unitsOf(key);
    }
    return self;
}

void itemDealloc(objc::id self, objc::SEL cmd)
{
    if (DETAIL::hasState<tItemState>(self)) {
        // The submenu is taken out of the state before it is released, so code run by the release
        // sees no submenu here.
        if (objc::id sub = std::exchange(itemState(self).submenu, nullptr)) {
            menuState(sub).supermenu = nullptr;
            objc::release(sub);
        }
        DETAIL::dropState<tItemState>(self);
    }
    objc::sendSuper<void>(self, DETAIL::baseClasses().menuItem, cmd);
}

// Only the pointer is stored; the target must outlive the item or be cleared.
void itemSetTarget(objc::id self, objc::SEL, objc::id target)
{
    itemState(self).target = target;
}

void itemSetAction(objc::id self, objc::SEL, objc::SEL action)
{
    itemState(self).action = action;
}

} // namespace

// --- Menu

objc::Class Menu::baseClass()
{
    return DETAIL::baseClasses().menu;
}

// Sends init, not initWithTitle:, and sets the title directly; a null class means the NSMenu base
// class.
objc::id Menu::create(const std::string& title, objc::Class cls)
{
    static const objc::SEL s_init = objc::selector("init");
    objc::id menu = objc::send<objc::id>(objc::alloc(cls ? cls : baseClass()), s_init);
    if (menu)
        menuState(menu).title = title;
    return menu;
}

const std::string& Menu::title(objc::id menu)
{
    return menuState(menu).title;
}

void Menu::setTitle(objc::id menu, std::string title)
{
    if (menu)
        menuState(menu).title = std::move(title);
}

NSInteger Menu::numberOfItems(objc::id menu)
{
    return menu ? NSInteger(menuState(menu).items.size()) : 0;
}

// Indexes outside the item list give null.
objc::id Menu::itemAtIndex(objc::id menu, NSInteger index)
{
    const auto& items = menuState(menu).items;
    return index >= 0 && index < NSInteger(items.size()) ? items[std::size_t(index)] : nullptr;
}

const std::vector<objc::id>& Menu::items(objc::id menu)
{
    return menuState(menu).items;
}

void Menu::addItem(objc::id menu, objc::id item)
{
    static const objc::SEL s_sel = objc::selector("addItem:");
    objc::send<void>(menu, s_sel, item);
}

void Menu::insertItem(objc::id menu, objc::id item, NSInteger index)
{
    static const objc::SEL s_sel = objc::selector("insertItem:atIndex:");
    objc::send<void>(menu, s_sel, item, index);
}

void Menu::removeItemAtIndex(objc::id menu, NSInteger index)
{
    objc::id item = itemAtIndex(menu, index);
    if (!item)
        return;
    // Erases the item at the index already checked by itemAtIndex. The menu back reference is
    // cleared before the release, as dealloc does.
    auto& items = menuState(menu).items;
    items.erase(items.begin() + index);
    itemState(item).menu = nullptr;
    objc::release(item);
}

// Returns the first item with the tag in order, or null.
objc::id Menu::itemWithTag(objc::id menu, NSInteger tag)
{
    for (objc::id item : menuState(menu).items)
        if (itemState(item).tag == tag)
            return item;
    return nullptr;
}

NSInteger Menu::indexOfItem(objc::id menu, objc::id item)
{
    const auto& items = menuState(menu).items;
    auto it = std::find(items.begin(), items.end(), item);
    // -1 both when the item is absent and when it is null.
    return it == items.end() || !item ? -1 : NSInteger(it - items.begin());
}

objc::id Menu::supermenu(objc::id menu)
{
    return menu ? menuState(menu).supermenu : nullptr;
}

objc::id Menu::delegate(objc::id menu)
{
    return menu ? menuState(menu).delegate : nullptr;
}

void Menu::setDelegate(objc::id menu, objc::id delegate)
{
    if (menu)
        menuState(menu).delegate = delegate;
}

bool Menu::autoenablesItems(objc::id menu)
{
    return menu && menuState(menu).bAutoenables;
}

void Menu::setAutoenablesItems(objc::id menu, bool autoenables)
{
    if (menu)
        menuState(menu).bAutoenables = autoenables;
}

void Menu::update(objc::id menu)
{
    static const objc::SEL s_sel = objc::selector("update");
    objc::send<void>(menu, s_sel);
}

// The menu is retained across the delegate call. The delegate runs before update, so items it adds
// or changes are validated too.
void Menu::willOpen(objc::id menu)
{
    static const objc::SEL s_sel = objc::selector("menuWillOpen:");
    if (!menu)
        return;
    objc::StrongRef keep = objc::StrongRef::retained(menu);
    objc::id delegate = menuState(menu).delegate;
    if (delegate && objc::respondsTo(delegate, s_sel))
        objc::send<void>(delegate, s_sel, menu);
    update(menu);
}

bool Menu::performKeyEquivalent(objc::id menu, objc::id event)
{
    static const objc::SEL s_sel = objc::selector("performKeyEquivalent:");
    return objc::send<bool>(menu, s_sel, event);
}

// On a menu bar the top menu is only updated, since the bar itself is not opened; each deeper menu
// gets willOpen. For {"File", "Save"} the bar is updated, File is opened, and the Save item is
// returned. An empty path or any missing title gives null.
objc::id Menu::openPath(objc::id menu, const std::vector<std::string>& titles, bool isMenuBar)
{
    objc::id item = nullptr;
    bool open = !isMenuBar;
    for (const std::string& title : titles) {
        if (!menu)
            return nullptr;
        if (open)
            willOpen(menu);
        else
            update(menu);
        open = true;
        const auto& items = menuState(menu).items;
        auto it = std::find_if(items.begin(), items.end(), [&](objc::id i) { return itemState(i).title == title; });
        if (it == items.end())
            return nullptr;
        item = *it;
        menu = itemState(item).submenu;
    }
    return item;
}

bool Menu::clickPath(objc::id menu, const std::vector<std::string>& titles, bool isMenuBar)
{
    objc::id item = openPath(menu, titles, isMenuBar);
    // An item whose title leads to a submenu, or that its menu's update left disabled, is not
    // clicked.
    if (!item || itemState(item).submenu || !itemState(item).bEnabled)
        return false;
    return MenuItem::performAction(item);
}

// --- MenuItem

objc::Class MenuItem::baseClass()
{
    return DETAIL::baseClasses().menuItem;
}

objc::id MenuItem::create(const std::string& title, objc::SEL action, std::u16string keyEquivalent, objc::Class cls)
{
    static const objc::SEL s_init = objc::selector("init");
    // Like Menu::create, init is sent and the state is then filled directly; a null class means
    // the base class.
    objc::id item = objc::send<objc::id>(objc::alloc(cls ? cls : baseClass()), s_init);
    if (item) {
        itemState(item).title = title;
        itemState(item).action = action;
        itemState(item).keyEquivalent = std::move(keyEquivalent);
    }
    return item;
}

// A separator starts disabled, and validate always answers false for it.
objc::id MenuItem::separator()
{
    objc::id item = create("", nullptr, {});
    itemState(item).bSeparator = true;
    itemState(item).bEnabled = false;
    return item;
}

const std::string& MenuItem::title(objc::id item)
{
    return itemState(item).title;
}

void MenuItem::setTitle(objc::id item, std::string title)
{
    if (item)
        itemState(item).title = std::move(title);
}

bool MenuItem::isSeparator(objc::id item)
{
    return item && itemState(item).bSeparator;
}

objc::SEL MenuItem::action(objc::id item)
{
    return item ? itemState(item).action : nullptr;
}

void MenuItem::setAction(objc::id item, objc::SEL action)
{
    static const objc::SEL s_sel = objc::selector("setAction:");
    objc::send<void>(item, s_sel, action);
}

objc::id MenuItem::target(objc::id item)
{
    return item ? itemState(item).target : nullptr;
}

void MenuItem::setTarget(objc::id item, objc::id target)
{
    static const objc::SEL s_sel = objc::selector("setTarget:");
    objc::send<void>(item, s_sel, target);
}

NSInteger MenuItem::tag(objc::id item)
{
    return item ? itemState(item).tag : 0;
}

void MenuItem::setTag(objc::id item, NSInteger tag)
{
    if (item)
        itemState(item).tag = tag;
}

const std::u16string& MenuItem::keyEquivalent(objc::id item)
{
    return itemState(item).keyEquivalent;
}

void MenuItem::setKeyEquivalent(objc::id item, std::u16string key)
{
    if (item)
        itemState(item).keyEquivalent = std::move(key);
}

NSUInteger MenuItem::keyEquivalentModifierMask(objc::id item)
{
    return item ? itemState(item).modifierMask : 0;
}

void MenuItem::setKeyEquivalentModifierMask(objc::id item, NSUInteger mask)
{
    if (item)
        itemState(item).modifierMask = mask;
}

bool MenuItem::isEnabled(objc::id item)
{
    return item && itemState(item).bEnabled;
}

void MenuItem::setEnabled(objc::id item, bool enabled)
{
    if (item)
        itemState(item).bEnabled = enabled;
}

NSInteger MenuItem::state(objc::id item)
{
    return item ? itemState(item).state : 0;
}

void MenuItem::setState(objc::id item, NSInteger state)
{
    if (item)
        itemState(item).state = state;
}

objc::id MenuItem::submenu(objc::id item)
{
    return item ? itemState(item).submenu : nullptr;
}

// The new submenu is retained before the old one is released, so setting the same submenu again
// does not free it. If the item is not in a menu yet, the supermenu is left null until
// menuInsertItem sets it.
void MenuItem::setSubmenu(objc::id item, objc::id submenu)
{
    if (!item)
        return;
    objc::retain(submenu);
    if (objc::id old = std::exchange(itemState(item).submenu, submenu)) {
        menuState(old).supermenu = nullptr;
        objc::release(old);
    }
    if (submenu)
        menuState(submenu).supermenu = itemState(item).menu;
}

objc::id MenuItem::menu(objc::id item)
{
    return item ? itemState(item).menu : nullptr;
}

namespace {

// An explicit target wins. Otherwise the application is used, but only for an action it responds
// to.
objc::id resolvedTarget(objc::id item)
{
    const tItemState& s = itemState(item);
    if (s.target)
        return s.target;
    objc::id app = Application::nsApp();
    return app && s.action && objc::respondsTo(app, s.action) ? app : nullptr;
}

} // namespace

// Separators fail. A submenu without an action passes only when it has items, and an item with no
// action passes. Otherwise the target must respond to the action and, if it implements
// validateMenuItem:, agree.
bool MenuItem::validate(objc::id item)
{
    static const objc::SEL s_validate = objc::selector("validateMenuItem:");
    if (!item || itemState(item).bSeparator)
        return false;
    const objc::SEL action = itemState(item).action;
    // A submenu with nothing in it (the services of a system that has none) cannot act.
    if (!action && itemState(item).submenu)
        return !menuState(itemState(item).submenu).items.empty();
    if (!action)
        return true;
    objc::id target = resolvedTarget(item);
    if (!target || !objc::respondsTo(target, action))
        return false;
    // Targets without validateMenuItem: count as enabled.
    return !objc::respondsTo(target, s_validate) || objc::send<bool>(target, s_validate, item);
}

// Does not check the enabled flag; callers do. The item and target stay retained for the whole
// send, and the item is passed as the sender.
bool MenuItem::performAction(objc::id item)
{
    if (!item)
        return false;
    const objc::SEL action = itemState(item).action;
    objc::id target = resolvedTarget(item);
    if (!action || !target || !objc::respondsTo(target, action))
        return false;
    objc::StrongRef keep = objc::StrongRef::retained(item);
    objc::StrongRef keepTarget = objc::StrongRef::retained(target);
    objc::send<void>(target, action, item);
    return true;
}

namespace DETAIL {

// Both classes derive from NSObject and hold their state in an ivar. initWithTitle: and similar
// methods are messages only here; Menu::create and MenuItem::create fill the state directly
// instead.
void registerMenuClasses(objc::ClassTable& table, objc::Class& menu, objc::Class& item)
{
    objc::Class root = table.getClass("NSObject");
    menu = table.allocateClassPair(root, "NSMenu");
    addStateIvar<tMenuState>(menu);
    objc::addMethod(menu, "initWithTitle:", &menuInitWithTitle);
    objc::addMethod(menu, "dealloc", &menuDealloc);
    objc::addMethod(menu, "addItem:", &menuAddItem);
    objc::addMethod(menu, "insertItem:atIndex:", &menuInsertItem);
    objc::addMethod(menu, "update", &menuUpdate);
    objc::addMethod(menu, "performKeyEquivalent:", &menuPerformKeyEquivalent);
    table.registerClassPair(menu);

    item = table.allocateClassPair(root, "NSMenuItem");
    addStateIvar<tItemState>(item);
    objc::addMethod(item, "initWithTitle:action:keyEquivalent:", &itemInitWithTitle);
    objc::addMethod(item, "dealloc", &itemDealloc);
    objc::addMethod(item, "setTarget:", &itemSetTarget);
    objc::addMethod(item, "setAction:", &itemSetAction);
    table.registerClassPair(item);
}

} // namespace DETAIL
} // namespace platform::appkit
