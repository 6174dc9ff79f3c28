#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform::keyboard {

/// A keyboard layout as the key tables read it: what a key gives when pressed alone.
class KeyLayout {
public:
    virtual ~KeyLayout();

    /// The text of the key with the macOS virtual key code `vkey`, pressed with no modifier
    /// and without starting a dead-key sequence, as UTF-16 units; nullopt when the key gives
    /// nothing (unknown key, a dead key, a modifier).
    [[nodiscard]] virtual std::optional<std::u16string> translate(std::uint32_t vkey) const = 0;
    /// The text of the key pressed with the modifiers of an X11 core state (Shift, Lock, Mod1
    /// to Mod5, the group in bits 13 and 14; Control is never applied): the level they choose.
    /// By default the unmodified text, a single letter upper-cased with Shift.
    [[nodiscard]] virtual std::optional<std::u16string> translateWithState(std::uint32_t vkey, unsigned state) const;
};

/// Makes the user's current layout; null when there is no layout data.
using KeyLayoutSource = std::function<std::unique_ptr<KeyLayout>()>;

/// The user's layout at this moment: from the installed source, else from xkbcommon
/// (XkbKeyLayout::userLayout). Null when no layout can be made.
[[nodiscard]] std::unique_ptr<KeyLayout> currentKeyLayout();

/// Installs the source currentKeyLayout() asks (a test's fake, or a display backend that
/// reads the server's keymap); an empty function restores the default. Returns the previous.
KeyLayoutSource setKeyLayoutSource(KeyLayoutSource source);

/// Told when the user's layout changed after start-up (the key tables are built again).
using KeyLayoutChangedHandler = std::function<void()>;
/// Installs the handler; an empty one removes it. Returns the previous.
KeyLayoutChangedHandler setKeyLayoutChangedHandler(KeyLayoutChangedHandler handler);
/// Called by a source whose layout follows the user's changes, after a change.
void keyLayoutChanged();

} // namespace platform::keyboard
