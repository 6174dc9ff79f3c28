/*
 * Keeps the appkit base classes in one function-local BaseClasses. The class table calls
 * registerWindowSystemClasses while it is built, and that fills the record. baseClasses first
 * touches ClassTable::instance so that the table, and with it this record, is complete before it
 * is read.
 */
#include "platform/appkit/ClassRegistry.h"

#include "platform/appkit/InputSystem.h"
#include "platform/objc/ClassTable.h"
#include "platform/objc/WindowSystemHooks.h"

namespace platform::appkit::DETAIL {
namespace {

BaseClasses& registry()
{
    // Function-local so it exists whenever the class table's build calls in, whatever the order of
    // static initialisation.
    static BaseClasses s_classes;
    return s_classes;
}

} // namespace

void registerAppKitClasses(objc::ClassTable& table)
{
    BaseClasses& classes = registry();
    classes.view = registerViewClass(table);
    registerWindowClasses(table, classes.window, classes.panel);
    registerMenuClasses(table, classes.menu, classes.menuItem);
    classes.application = registerApplicationClass(table);
    classes.event = registerEventClass(table);
    classes.image = registerImageClass(table);
    classes.cursor = registerCursorClass(table);
    classes.array = registerArrayClass(table);
    classes.attributedString = registerAttributedStringClass(table);
}

const BaseClasses& baseClasses()
{
    // Called only for its side effect of building the class table, which fills the registry on
    // first use.
    objc::ClassTable::instance();
    return registry();
}

} // namespace platform::appkit::DETAIL

// The window system's side of the runtime's hooks.
namespace platform::objc::hooks {

// Hooks declared by the runtime; they forward class registration and key interpretation to appkit.
void registerWindowSystemClasses(ClassTable& table) { appkit::DETAIL::registerAppKitClasses(table); }

void interpretKeyEvents(id client, id event) { appkit::InputSystem::interpretKeyEvent(client, event); }

} // namespace platform::objc::hooks
