#pragma once

#include <cstdint>

namespace Qor::UIA {

/// A key and the modifier keys held with it: the key in bits 0 to 16, the modifiers above.
/// A key that is not one of the named ones is its upper-case UTF-16 character.
using KeyCode = std::uint32_t;

inline constexpr KeyCode kKeyEscape = 1;
inline constexpr KeyCode kKeyBackspace = 2;
inline constexpr KeyCode kKeyTab = 3;
inline constexpr KeyCode kKeyReturn = 5; ///< also keypad Enter, with kKeyModKeypad
inline constexpr KeyCode kKeyInsert = 8;
inline constexpr KeyCode kKeyDelete = 9; ///< delete forward
inline constexpr KeyCode kKeyHome = 10;
inline constexpr KeyCode kKeyEnd = 11;
inline constexpr KeyCode kKeyPageUp = 12;
inline constexpr KeyCode kKeyPageDown = 13;
inline constexpr KeyCode kKeyUp = 14;
inline constexpr KeyCode kKeyDown = 15;
inline constexpr KeyCode kKeyLeft = 16;
inline constexpr KeyCode kKeyRight = 17;
inline constexpr KeyCode kKeyClear = 18;
inline constexpr KeyCode kKeyF1 = 0x10001; ///< F1 to F12 are kKeyF1 + 0 to 11
inline constexpr KeyCode kKeyF12 = 0x1000C;

/// The bits of the key itself.
inline constexpr KeyCode kKeyMask = 0x1FFFF;

inline constexpr KeyCode kKeyModKeypad = 0x00800000;
inline constexpr KeyCode kKeyModCapsLock = 0x02000000;
inline constexpr KeyCode kKeyModShift = 0x10000000;
inline constexpr KeyCode kKeyModCommand = 0x20000000;
inline constexpr KeyCode kKeyModControl = 0x40000000;
inline constexpr KeyCode kKeyModOption = 0x80000000;

} // namespace Qor::UIA
