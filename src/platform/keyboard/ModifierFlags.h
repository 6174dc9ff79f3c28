#pragma once

#include <cstdint>
#include <functional>

namespace platform::keyboard {

/// The modifier bits of an AppKit event (NSEvent modifierFlags).
namespace ModifierFlags {

inline constexpr std::uint32_t kCapsLock = 1u << 16;
inline constexpr std::uint32_t kShift = 1u << 17;
inline constexpr std::uint32_t kControl = 1u << 18;
inline constexpr std::uint32_t kOption = 1u << 19;
inline constexpr std::uint32_t kCommand = 1u << 20;

/// The X11 core state mask of a key or pointer event in these bits. Linux users expect
/// Ctrl+Q to quit, so Ctrl gives Command, Super (Mod4) gives Control and Alt (Mod1) gives
/// Option; Lock gives Caps Lock.
[[nodiscard]] std::uint32_t fromX11State(std::uint32_t state);

/// The modifier keys held now, as the display backend last saw them (0 until one reports).
[[nodiscard]] std::uint32_t current();
/// Called by the display backend (and tests) whenever the held modifiers change.
void setCurrent(std::uint32_t flags);

} // namespace ModifierFlags

} // namespace platform::keyboard
