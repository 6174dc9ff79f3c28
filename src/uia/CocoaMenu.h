#pragma once

#include "platform/objc/Types.h"

#include <cstdint>
#include <string>

namespace Qor::UIA {

class EventTarget;
struct EventData;

namespace DETAIL {

/// The run-time menu classes: a menu that sends its items' commands to an event target (or
/// up to its supermenu), and an item that is its own target.
class CocoaMenu {
public:
    static platform::objc::Class menuClass();
    static platform::objc::Class menuItemClass();

    /// A new menu (the caller owns the reference) sending to `target` (null: to its supermenu).
    static platform::objc::id createMenu(const std::string& title, EventTarget* target);
    /// A new item (the caller owns the reference) with the command `tag`.
    static platform::objc::id createItem(const std::string& title, std::int32_t tag, std::u16string keyEquivalent = {});

    static void setEventTarget(platform::objc::id menu, EventTarget* target);
    [[nodiscard]] static EventTarget* eventTarget(platform::objc::id menu);
    /// processUIAEvent:withData:: to the menu's target, else up the supermenus; false at the top.
    static bool processEvent(platform::objc::id menu, std::uint32_t id, EventData* data);

    /// Keeps the reference the caller owns for the life of the process (the handles do not
    /// release their menus).
    static void keepForProcess(platform::objc::id menu);

    /// The process's application menu, made on first use (never released).
    static platform::objc::id applicationMenu();
};

} // namespace DETAIL
} // namespace Qor::UIA
