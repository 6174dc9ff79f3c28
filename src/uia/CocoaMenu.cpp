/*
 * Builds two Objective-C subclasses at run time, of NSMenu and NSMenuItem, that route menu
 * activity to EventTarget objects. The menu class stores an EventTarget pointer in an instance
 * variable and is its own delegate. Item clicks, item validation and menu opening become command,
 * command-update and will-open events sent through processUIAEvent:withData:, which climbs to
 * supermenus until a menu with a target handles them. The classes are generated once, on the first
 * menuClass or menuItemClass call. The application menu is built once, on the first
 * applicationMenu call.
 */
#include "uia/CocoaMenu.h"

#include "gp/ClassFactory.h"
#include "gp/CurrentBundle.h"
#include "gp/ObjCIvars.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/Menu.h"
#include "platform/objc/Message.h"
#include "platform/objc/NSObject.h"
#include "platform/objc/Runtime.h"
#include "uia/EventData.h"
#include "uia/EventIds.h"
#include "uia/EventTarget.h"
#include "uia/HMenu.h"

#include <vector>

namespace Qor::UIA::DETAIL {
namespace {

namespace objc = platform::objc;
using platform::appkit::Menu;
using platform::appkit::MenuItem;

constexpr const char* kTargetIvar = "pUIAEventTarget";
// These tags travel to the target as command events, like any other item tag.
constexpr std::int32_t kCommandAbout = 0x61626F75; // 'abou'
constexpr std::int32_t kCommandQuit = 0x71756974;  // 'quit'

// The class factories in buildClasses fill these; the init overrides use them to reach the
// superclass.
objc::Class g_menuClass = nullptr;
objc::Class g_menuItemClass = nullptr;

objc::SEL sel(const char* name)
{
    return objc::selector(name);
}

// Derives the type encoding from the C function's signature, so each added method's encoding
// matches its implementation.
template <typename R, typename... Args>
void addMethod(GP::OBJC::ClassFactory& factory, const char* name, R (*fn)(objc::id, objc::SEL, Args...))
{
    factory.addMethod(objc::selector(name), objc::toIMP(fn), objc::encodingOf(fn).c_str());
}

// --- ComTarvilCocoaMenu

objc::id menuInit(objc::id self, objc::SEL cmd)
{
    // Clears the target and makes the menu its own delegate, so it receives menuWillOpen:.
    self = objc::sendSuper<objc::id>(self, g_menuClass, cmd);
    if (self) {
        GP::OBJC::setIvarPtr(self, kTargetIvar, nullptr);
        Menu::setDelegate(self, self);
    }
    return self;
}

objc::id menuInitWithTarget(objc::id self, objc::SEL, void* target)
{
    // Goes through init first, so the delegate is set before the target is stored.
    self = objc::send<objc::id>(self, sel("init"));
    if (self)
        GP::OBJC::setIvarPtr(self, kTargetIvar, static_cast<objc::id>(target));
    return self;
}

void menuSetTarget(objc::id self, objc::SEL, void* target)
{
    GP::OBJC::setIvarPtr(self, kTargetIvar, static_cast<objc::id>(target));
}

bool menuProcessEvent(objc::id self, objc::SEL cmd, std::uint32_t id, void* data)
{
    // A menu with its own target handles the event. Otherwise the event climbs one supermenu at a
    // time, so a target set on an outer menu serves the submenus under it.
    if (auto* target = reinterpret_cast<EventTarget*>(GP::OBJC::getIvarPtr(self, kTargetIvar)))
        return target->sendEvent(id, static_cast<EventData*>(data));
    objc::id super = Menu::supermenu(self);
    // A menu without a supermenu, or a supermenu that lacks the method, ends the climb with false.
    if (!super || !objc::respondsTo(super, cmd))
        return false;
    return objc::send<bool>(super, cmd, id, data);
}

void menuWillOpen(objc::id self, objc::SEL, objc::id menu)
{
    // The target receives a handle on the opening menu through data.menu; the handle lives only
    // for this call.
    HMenu handle(menu);
    MenuEventData data;
    data.command = -1;
    data.menu = &handle;
    CocoaMenu::processEvent(self, kEventMenuWillOpen, &data);
}

// --- ComTarvilCocoaMenuItem

objc::id itemInit(objc::id self, objc::SEL cmd)
{
    self = objc::sendSuper<objc::id>(self, g_menuItemClass, cmd);
    if (self) {
        // Each item is its own target, so clicks reach onItemClicked: instead of the responder
        // chain.
        MenuItem::setTarget(self, self);
        MenuItem::setAction(self, sel("onItemClicked:"));
    }
    return self;
}

void itemClicked(objc::id self, objc::SEL, objc::id)
{
    const auto tag = static_cast<std::int32_t>(MenuItem::tag(self));
    // Tag 0 carries no command: its clicks are ignored, and validation below leaves such items
    // enabled.
    if (tag == 0)
        return;
    CommandEventData data;
    data.command = tag;
    // Sent from the item's menu, so that menu's target, or the nearest supermenu's target,
    // receives it.
    CocoaMenu::processEvent(MenuItem::menu(self), kEventCommand, &data);
}

bool itemValidate(objc::id self, objc::SEL, objc::id)
{
    const auto tag = static_cast<std::int32_t>(MenuItem::tag(self));
    if (tag == 0)
        return true;
    HMenu handle(MenuItem::menu(self));
    MenuEventData data;
    data.command = tag;
    data.menu = &handle;
    // When no target handles the update, the item stays enabled. Otherwise the enabled state the
    // target set on the handle for this tag decides.
    if (!CocoaMenu::processEvent(MenuItem::menu(self), kEventCommandUpdate, &data))
        return true;
    return handle.getItemEnabledId(tag);
}

void buildClasses()
{
    // The function-local static makes construction, and so class generation and registration,
    // happen only on the first call; the language makes that initialisation thread-safe.
    struct tClasses {
        GP::OBJC::ClassFactory menuFactory{g_menuClass};
        GP::OBJC::ClassFactory itemFactory{g_menuItemClass};
        tClasses()
        {
            if (menuFactory.generateUniqueClass("ComTarvilCocoaMenu", "NSMenu")) {
                // The pointer-sized slot that processUIAEvent and eventTarget read as the
                // EventTarget pointer.
                menuFactory.addMemberVar(kTargetIvar, sizeof(void*), 3, "^v");
                menuFactory.addMethodByLookup(sel("init"), objc::toIMP(&menuInit));
                addMethod(menuFactory, "initWithUIAEventTarget:", &menuInitWithTarget);
                addMethod(menuFactory, "setUIAEventTarget:", &menuSetTarget);
                addMethod(menuFactory, "processUIAEvent:withData:", &menuProcessEvent);
                addMethod(menuFactory, "menuWillOpen:", &menuWillOpen);
                menuFactory.doRegister();
            }
            if (itemFactory.generateUniqueClass("ComTarvilCocoaMenuItem", "NSMenuItem")) {
                itemFactory.addMethodByLookup(sel("init"), objc::toIMP(&itemInit));
                addMethod(itemFactory, "onItemClicked:", &itemClicked);
                addMethod(itemFactory, "validateMenuItem:", &itemValidate);
                itemFactory.doRegister();
            }
        }
    };
    static tClasses s_classes;
}

/// The word in the user's language; the bundle stand-in has no string tables, so the word.
std::string localized(const char* word)
{
    return word;
}

/// The word, a blank and the application's name; the word alone without a name.
std::string withName(const char* word)
{
    std::string title = localized(word);
    // For example, "About" with bundle name "Editor" gives "About Editor"; a missing or empty name
    // leaves "About".
    if (platform::cf::BundleRef bundle = GP::getCurrentDSOHandle()) {
        if (auto name = bundle->valueForInfoDictionaryKey("CFBundleName"); name && !name->empty())
            title += " " + *name;
    }
    return title;
}

void addOwned(objc::id menu, objc::id item)
{
    Menu::addItem(menu, item);
    // The menu keeps the item, and the creating reference is dropped here.
    objc::release(item);
}

/// An item whose action goes to NSApp: without a target it reaches whatever NSApp is then.
objc::id appItem(const std::string& title, objc::SEL action, std::u16string key)
{
    return MenuItem::create(title, action, std::move(key));
}

objc::id makeApplicationMenu()
{
    using platform::appkit::EventModifierFlags::Command;
    using platform::appkit::EventModifierFlags::Option;
    // Created without a target, so About and Quit climb to the target of whatever menu this one is
    // placed under.
    objc::id menu = CocoaMenu::createMenu("Apple", nullptr);
    addOwned(menu, CocoaMenu::createItem(withName("About"), kCommandAbout));
    addOwned(menu, MenuItem::separator());
    objc::id services = MenuItem::create(localized("Services"), nullptr, u"");
    objc::id servicesMenu = Menu::create("Services");
    MenuItem::setSubmenu(services, servicesMenu);
    // Handing the submenu to the shared application lets AppKit fill it with services. The local
    // reference is then released, since the item holds the submenu.
    objc::send<void>(platform::appkit::Application::sharedApplication(), sel("setServicesMenu:"), servicesMenu);
    objc::release(servicesMenu);
    addOwned(menu, services);
    addOwned(menu, MenuItem::separator());
    addOwned(menu, appItem(withName("Hide"), sel("hide:"), u"h"));
    // Same key as Hide, but with Command and Option, so Command-Option-H hides the other
    // applications.
    objc::id others = appItem(localized("Hide Others"), sel("hideOtherApplications:"), u"h");
    MenuItem::setKeyEquivalentModifierMask(others, Command | Option);
    addOwned(menu, others);
    addOwned(menu, appItem(localized("Show All"), sel("unhideAllApplications:"), u""));
    addOwned(menu, MenuItem::separator());
    addOwned(menu, CocoaMenu::createItem(withName("Quit"), kCommandQuit, u"q"));
    return menu;
}

} // namespace

objc::Class CocoaMenu::menuClass()
{
    buildClasses();
    return g_menuClass;
}

objc::Class CocoaMenu::menuItemClass()
{
    buildClasses();
    return g_menuItemClass;
}

objc::id CocoaMenu::createMenu(const std::string& title, EventTarget* target)
{
    objc::id menu = Menu::create(title, menuClass());
    setEventTarget(menu, target);
    return menu;
}

objc::id CocoaMenu::createItem(const std::string& title, std::int32_t tag, std::u16string keyEquivalent)
{
    // Every item made here acts through onItemClicked:, which turns its tag into a command event.
    objc::id item = MenuItem::create(title, sel("onItemClicked:"), std::move(keyEquivalent), menuItemClass());
    MenuItem::setTag(item, tag);
    return item;
}

void CocoaMenu::setEventTarget(objc::id menu, EventTarget* target)
{
    // Sent as a message, so the generated class's own method writes the instance variable.
    objc::send<void>(menu, sel("setUIAEventTarget:"), static_cast<void*>(target));
}

EventTarget* CocoaMenu::eventTarget(objc::id menu)
{
    return reinterpret_cast<EventTarget*>(GP::OBJC::getIvarPtr(menu, kTargetIvar));
}

bool CocoaMenu::processEvent(objc::id menu, std::uint32_t id, EventData* data)
{
    // A null menu, or one of a class without the method, answers false instead of receiving the
    // message.
    if (!menu || !objc::respondsTo(menu, sel("processUIAEvent:withData:")))
        return false;
    return objc::send<bool>(menu, sel("processUIAEvent:withData:"), id, static_cast<void*>(data));
}

void CocoaMenu::keepForProcess(objc::id menu)
{
    // The vector is never freed, so menus stored here stay referenced until the process ends.
    static auto* s_kept = new std::vector<objc::id>;
    s_kept->push_back(menu);
}

objc::id CocoaMenu::applicationMenu()
{
    // Built on the first call only; later calls return the same menu.
    static objc::id s_menu = makeApplicationMenu();
    return s_menu;
}

} // namespace Qor::UIA::DETAIL
