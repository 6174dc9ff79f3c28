#pragma once

#include "platform/foundation/NSGeometry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::keyboard {
class KeyLayout;
}

namespace platform::appkit {

/// The modifier keys a Linux display reports with raw input: the X11 core state bits.
namespace RawModifier {
inline constexpr unsigned Shift = 1u << 0, CapsLock = 1u << 1, Ctrl = 1u << 2, Alt = 1u << 3, Super = 1u << 6;
} // namespace RawModifier

/// The event modifier bits for Linux modifiers (keyboard::ModifierFlags::fromX11State): Ctrl
/// gives Command (so Ctrl+Q quits as Linux users expect), Super gives Control, Alt gives Option.
foundation::NSUInteger modifierFlagsFromRaw(unsigned rawModifiers);

/// A key as key events carry it.
struct KeyTranslation {
    std::uint16_t keyCode = 0;                ///< the platform's virtual key code
    std::u16string characters;                ///< with every modifier applied
    std::u16string charactersIgnoringModifiers; ///< with Shift only
    bool bModifierKey = false;                ///< Shift, Control, ...: a flags-changed event
};

/// Turns a key named by its XKB name ("AC01", "RTRN", "LFSH") and the modifiers held into
/// what a key event carries. The keyboard-layout seam installs the real one; tests give a
/// LayoutKeyboardMapper a fixed layout.
class KeyboardMapper {
public:
    virtual ~KeyboardMapper();
    /// nullopt for a key the layout does not know (the key is then dropped).
    [[nodiscard]] virtual std::optional<KeyTranslation> translate(std::string_view keyName,
                                                                  unsigned rawModifiers) const = 0;
};

/// The installed mapper; without one, a LayoutKeyboardMapper.
const KeyboardMapper* keyboardMapper();
/// Installs a mapper; returns the previous one.
std::unique_ptr<KeyboardMapper> setKeyboardMapper(std::unique_ptr<KeyboardMapper> mapper);

/// The mapper over the keyboard-layout seam: the key code from the key name
/// (keyboard::MacVirtualKeys), the characters of editing and function keys by their
/// position, the others from the user's layout (the key's first level; Shift upper-cases a
/// single letter, the layout gives no other levels). A display that knows the characters of
/// a key press (X11's lookup) should install a mapper of its own.
class LayoutKeyboardMapper final : public KeyboardMapper {
public:
    /// Over the user's layout, or over `layout` when one is given (tests).
    explicit LayoutKeyboardMapper(std::shared_ptr<const keyboard::KeyLayout> layout = {});
    [[nodiscard]] std::optional<KeyTranslation> translate(std::string_view keyName,
                                                          unsigned rawModifiers) const override;

private:
    std::shared_ptr<const keyboard::KeyLayout> m_pLayout;
};

} // namespace platform::appkit
