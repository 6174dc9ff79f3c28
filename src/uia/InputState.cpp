/*
 * Reads the modifier keys held at this moment and turns platform modifier flags into KeyCode
 * modifier bits.
 */
#include "uia/InputState.h"

#include "platform/keyboard/ModifierFlags.h"

#include <utility>

namespace Qor::UIA {

bool InputState::s_bModalKeyInput = false;

KeyCode InputState::getSyncModifierKeys()
{
    return modifierKeysFromPlatform(platform::keyboard::ModifierFlags::current());
}

KeyCode InputState::modifierKeysFromPlatform(std::uint32_t flags)
{
    namespace mf = platform::keyboard::ModifierFlags;
    constexpr std::pair<std::uint32_t, KeyCode> kBits[] = {
        {mf::kCapsLock, kKeyModCapsLock}, {mf::kShift, kKeyModShift},   {mf::kControl, kKeyModControl},
        {mf::kOption, kKeyModOption},     {mf::kCommand, kKeyModCommand},
    };
    // Each platform bit that is set adds its KeyCode bit: Shift and Command give 0x10000000 |
    // 0x20000000 = 0x30000000.
    KeyCode keys = 0;
    for (const auto& [platformBit, keyBit] : kBits)
        if (flags & platformBit)
            keys |= keyBit;
    return keys;
}

} // namespace Qor::UIA
