#pragma once

#include "gp/CharSequence.h"
#include "platform/objc/Types.h"
#include "uia/KeyCode.h"

#include <cstdint>
#include <map>
#include <string>

namespace Qor::UIA {

class HPopupMenu;

/// A handle on a platform menu whose items carry their command as tag; a click sends
/// kEventCommand with the tag to the menu's event target, or up to the first menu above
/// that has one. The handle does not own the menu.
class HMenu {
public:
    HMenu() = default;
    explicit HMenu(platform::objc::id menu) : m_pMenu(menu) {}
    virtual ~HMenu() {}

    /// Adds an item for `command` at `index` (negative: append) and answers the index used.
    /// 'quit' and 'abou' are items of the application menu: no item is added (-1), only
    /// Command-Q is recorded; 'pref' goes to the application menu. `flags`: 0x1 disabled,
    /// 0x2 checked. A non-zero `shortcut` becomes the item's key equivalent.
    int insertCommandAt(int index, GP::CharSequence<char> title, std::int32_t command, std::uint32_t flags,
                        KeyCode shortcut);
    /// -1 when `popup` has no items; else an item titled `title` with `popup` as submenu.
    int insertSubMenuAt(int index, GP::CharSequence<char> title, const HPopupMenu& popup);
    /// Whether the item with this tag is enabled; false without one.
    [[nodiscard]] bool getItemEnabledId(int command) const;

    [[nodiscard]] platform::objc::id getMenu() const { return m_pMenu; }
    [[nodiscard]] std::int32_t getSpecialCommandId() const { return m_nSpecialCommandId; }

    /// Key code with modifiers to command, for every shortcut given to any menu.
    static std::map<std::uint32_t, std::int32_t> s_mapCommandShortcuts;

protected:
    platform::objc::id m_pMenu = nullptr;
    std::int32_t m_nSpecialCommandId = 0;
};

/// The main menu of the application.
class HMenuBar : public HMenu {
public:
    /// Makes the main menu: the application as its event target, the application menu as
    /// its first item.
    void create();
    /// The application menu, made on first use.
    [[nodiscard]] static HMenu getApplicationMenu();
};

/// A submenu.
class HPopupMenu : public HMenu {
public:
    void create(int unused = 0);
};

/// A title without its mnemonic marks: each '&' is dropped, and "&&" leaves one '&'.
[[nodiscard]] std::string makeTitleString(GP::CharSequence<char> title);

namespace DETAIL {

/// The key equivalent and modifier mask of a menu shortcut.
struct KeyEquivalent {
    char16_t character = 0;
    std::uint64_t modifierMask = 0;
};
[[nodiscard]] KeyEquivalent keyEquivalentFor(KeyCode shortcut);

} // namespace DETAIL

} // namespace Qor::UIA
