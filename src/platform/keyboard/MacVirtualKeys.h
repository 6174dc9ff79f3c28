#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace platform::keyboard {

/// The macOS virtual key codes: the key positions the key tables and key events use on every
/// backend. A display backend maps its own key numbers to these through the XKB key names.
namespace MacVirtualKeys {

inline constexpr std::uint32_t kA = 0, kS = 1, kD = 2, kF = 3, kH = 4, kG = 5, kZ = 6, kX = 7, kC = 8,
                               kV = 9, kIsoSection = 10, kB = 11, kQ = 12, kW = 13, kE = 14, kR = 15,
                               kY = 16, kT = 17, k1 = 18, k2 = 19, k3 = 20, k4 = 21, k6 = 22, k5 = 23,
                               kEqual = 24, k9 = 25, k7 = 26, kMinus = 27, k8 = 28, k0 = 29,
                               kRightBracket = 30, kO = 31, kU = 32, kLeftBracket = 33, kI = 34, kP = 35,
                               kReturn = 36, kL = 37, kJ = 38, kQuote = 39, kK = 40, kSemicolon = 41,
                               kBackslash = 42, kComma = 43, kSlash = 44, kN = 45, kM = 46, kPeriod = 47,
                               kTab = 48, kSpace = 49, kGrave = 50, kDelete = 51, kEscape = 53,
                               kRightCommand = 54, kCommand = 55, kShift = 56, kCapsLock = 57,
                               kOption = 58, kControl = 59, kRightShift = 60, kRightOption = 61,
                               kRightControl = 62, kKeypadDecimal = 65, kKeypadMultiply = 67,
                               kKeypadPlus = 69, kKeypadClear = 71, kKeypadDivide = 75, kKeypadEnter = 76,
                               kKeypadMinus = 78, kKeypadEquals = 81, kKeypad0 = 82, kKeypad7 = 89,
                               kKeypad8 = 91, kKeypad9 = 92, kF5 = 96, kF6 = 97, kF7 = 98, kF3 = 99,
                               kF8 = 100, kF9 = 101, kF11 = 103, kF10 = 109, kF12 = 111, kHelp = 114,
                               kHome = 115, kPageUp = 116, kForwardDelete = 117, kF4 = 118, kEnd = 119,
                               kF2 = 120, kPageDown = 121, kF1 = 122, kLeftArrow = 123, kRightArrow = 124,
                               kDownArrow = 125, kUpArrow = 126;

/// The XKB key name ("AC01", "TLDE", ...) at the position of `vkey`; empty when the position
/// has no PC key.
[[nodiscard]] std::string_view xkbKeyName(std::uint32_t vkey);
/// The virtual key code of an XKB key name; nullopt for a key with no macOS position.
[[nodiscard]] std::optional<std::uint32_t> fromXkbKeyName(std::string_view name);

} // namespace MacVirtualKeys

} // namespace platform::keyboard
