#pragma once

#include "uia/KeyCode.h"

namespace Qor::UIA {

/// The keyboard state the user interface asks for outside key events.
class InputState {
public:
    /// The modifier keys held now, in KeyCode modifier bits.
    [[nodiscard]] static KeyCode getSyncModifierKeys();
    /// The same from platform (AppKit) modifier flags.
    [[nodiscard]] static KeyCode modifierKeysFromPlatform(std::uint32_t flags);

    [[nodiscard]] static bool getModalKeyInput() { return s_bModalKeyInput; }
    static void setModalKeyInput(bool modal) { s_bModalKeyInput = modal; }

private:
    static bool s_bModalKeyInput;
};

} // namespace Qor::UIA
