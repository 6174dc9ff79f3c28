#pragma once

#include "platform/keyboard/KeyLayout.h"

#include <memory>

struct _XDisplay;
union _XEvent;

namespace platform::keyboard {
class XkbKeyLayout;
}

namespace platform::appkit::x11 {

/// The keyboard layout of the X server, read through xkbcommon-x11 and read again whenever the
/// server says its keyboard changed (setxkbmap, a layout switch of the session): the layout
/// the user types with, whatever /etc/default/keyboard says.
class X11KeyLayout final : public keyboard::KeyLayout {
public:
    /// Reads the core keyboard's keymap and asks for the XKB notices of its changes; a layout
    /// with no keymap (no XKB on the server) answers nothing.
    explicit X11KeyLayout(_XDisplay* display);
    ~X11KeyLayout() override;
    X11KeyLayout(const X11KeyLayout&) = delete;
    X11KeyLayout& operator=(const X11KeyLayout&) = delete;

    [[nodiscard]] bool hasKeymap() const { return m_pLayout != nullptr; }
    /// A new keyboard or a new map of the core keyboard: the keymap is read again. True when
    /// the event was such a notice (the caller's key names may have changed too).
    bool handleEvent(const _XEvent& event);
    /// Reads the keymap from the server now.
    void reload();
    /// The keymap as it is now, for the key tables.
    [[nodiscard]] std::unique_ptr<keyboard::KeyLayout> snapshot() const;

    [[nodiscard]] std::optional<std::u16string> translate(std::uint32_t vkey) const override;
    [[nodiscard]] std::optional<std::u16string> translateWithState(std::uint32_t vkey, unsigned state) const override;

private:
    _XDisplay* m_display = nullptr;
    int m_xkbEventBase = -1;
    std::int32_t m_deviceId = -1;
    std::shared_ptr<keyboard::XkbKeyLayout> m_pLayout;
};

} // namespace platform::appkit::x11
