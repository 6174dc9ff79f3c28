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
};

/// Makes the user's current layout; null when there is no layout data.
using KeyLayoutSource = std::function<std::unique_ptr<KeyLayout>()>;

/// The user's layout at this moment: from the installed source, else from xkbcommon
/// (XkbKeyLayout::userLayout). Null when no layout can be made.
[[nodiscard]] std::unique_ptr<KeyLayout> currentKeyLayout();

/// Installs the source currentKeyLayout() asks (a test's fake, or a display backend that
/// reads the server's keymap); an empty function restores the default. Returns the previous.
KeyLayoutSource setKeyLayoutSource(KeyLayoutSource source);

} // namespace platform::keyboard
