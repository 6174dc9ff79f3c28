#pragma once

#include "platform/keyboard/KeyLayout.h"

#include <memory>
#include <string>

struct xkb_context;
struct xkb_keymap;

namespace platform::keyboard {

/// A layout read from an xkbcommon keymap. Keys are found by their XKB names, never by
/// keycode numbers, so any keycode set (evdev, xfree86) gives the same answers.
class XkbKeyLayout final : public KeyLayout {
public:
    /// The rules, model, layout, variant and options of a keymap; empty fields take
    /// xkbcommon's defaults.
    struct tNames {
        std::string rules;
        std::string model;
        std::string layout;
        std::string variant;
        std::string options;
    };

    ~XkbKeyLayout() override;
    XkbKeyLayout(const XkbKeyLayout&) = delete;
    XkbKeyLayout& operator=(const XkbKeyLayout&) = delete;

    /// Compiles the keymap of `names` from the installed XKB data; null when it does not
    /// compile (unknown layout, no XKB data).
    [[nodiscard]] static std::unique_ptr<XkbKeyLayout> fromNames(const tNames& names);
    /// The names the user chose: the XKB_DEFAULT_* environment settings, else the
    /// XKBLAYOUT, XKBVARIANT, XKBMODEL and XKBOPTIONS lines of /etc/default/keyboard, else
    /// xkbcommon's defaults.
    [[nodiscard]] static tNames userNames();
    /// fromNames(userNames()).
    [[nodiscard]] static std::unique_ptr<XkbKeyLayout> userLayout();
    /// Takes a reference to a compiled keymap (an X server's, through xkbcommon-x11); null for
    /// a null keymap.
    [[nodiscard]] static std::unique_ptr<XkbKeyLayout> withKeymap(xkb_keymap* keymap);

    /// The first shift level of the key in the first group.
    [[nodiscard]] std::optional<std::u16string> translate(std::uint32_t vkey) const override;
    /// The level the modifiers of `state` choose, in the group of its bits 13 and 14.
    [[nodiscard]] std::optional<std::u16string> translateWithState(std::uint32_t vkey, unsigned state) const override;

private:
    XkbKeyLayout(xkb_context* context, xkb_keymap* keymap);

    struct tDeleter {
        void operator()(xkb_context* context) const;
        void operator()(xkb_keymap* keymap) const;
    };
    std::unique_ptr<xkb_context, tDeleter> m_context;
    std::unique_ptr<xkb_keymap, tDeleter> m_keymap;
};

/// Reads the KEY="value" lines of a shell-style settings file such as /etc/default/keyboard
/// into the names; lines it does not know are ignored.
void readKeyboardDefaults(const std::string& text, XkbKeyLayout::tNames& names);

} // namespace platform::keyboard
