/*
 * Keeps the X server's keyboard layout as a shared XkbKeyLayout. The constructor checks for XKB,
 * asks for new-keyboard and map notices and reads the keymap once. handleEvent recognises those
 * notices by the XKB event base, reads the keymap again and calls keyboard::keyLayoutChanged.
 * Snapshots hold the layout of the moment they were made, so a later reload replaces m_pLayout
 * without changing them.
 */
#include "platform/appkit/x11/X11KeyLayout.h"

#include "platform/keyboard/XkbKeyLayout.h"

#include <X11/XKBlib.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace platform::appkit::x11 {
namespace {

// The keyboard's state changes (modifiers, group) come with every key event: only changes of
// the keymap itself matter here.
constexpr unsigned kNotices = XkbNewKeyboardNotifyMask | XkbMapNotifyMask;

/// A layout that shares the keymap of the moment it was made.
class SharedLayout final : public keyboard::KeyLayout {
public:
    explicit SharedLayout(std::shared_ptr<keyboard::XkbKeyLayout> layout) : m_pLayout(std::move(layout)) {}
    [[nodiscard]] std::optional<std::u16string> translate(std::uint32_t vkey) const override
    {
        return m_pLayout->translate(vkey);
    }
    [[nodiscard]] std::optional<std::u16string> translateWithState(std::uint32_t vkey, unsigned state) const override
    {
        return m_pLayout->translateWithState(vkey, state);
    }

private:
    std::shared_ptr<keyboard::XkbKeyLayout> m_pLayout;
};

} // namespace

X11KeyLayout::X11KeyLayout(_XDisplay* display) : m_display(display)
{
    // The version is in and out: the one this client was built with goes in.
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
        return;
    // Without XKB the base stays -1, and reload and handleEvent then do nothing.
    m_xkbEventBase = event;
    XkbSelectEvents(display, XkbUseCoreKbd, kNotices, kNotices);
    reload();
}

X11KeyLayout::~X11KeyLayout() = default;

void X11KeyLayout::reload()
{
    // xkbcommon-x11 works over XCB, so it takes the XCB connection under the Xlib display.
    xcb_connection_t* connection = XGetXCBConnection(m_display);
    if (!connection || m_xkbEventBase < 0)
        return;
    if (!xkb_x11_setup_xkb_extension(connection, XKB_X11_MIN_MAJOR_XKB_VERSION, XKB_X11_MIN_MINOR_XKB_VERSION,
                                     XKB_X11_SETUP_XKB_EXTENSION_NO_FLAGS, nullptr, nullptr, nullptr, nullptr))
        return;
    m_deviceId = xkb_x11_get_core_keyboard_device_id(connection);
    if (m_deviceId < 0)
        return;
    // The context ignores the XKB_DEFAULT_* environment variables; the keymap comes from the
    // device alone.
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    if (!context)
        return;
    xkb_keymap* keymap = xkb_x11_keymap_new_from_device(context, connection, m_deviceId, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // A keymap that cannot be read keeps the one before.
    if (auto layout = keyboard::XkbKeyLayout::withKeymap(keymap))
        m_pLayout = std::move(layout);
    xkb_keymap_unref(keymap);
    xkb_context_unref(context);
}

bool X11KeyLayout::handleEvent(const XEvent& event)
{
    // Every XKB event has the same core type, the event base; which notice it is lies in xkb_type.
    if (m_xkbEventBase < 0 || event.type != m_xkbEventBase)
        return false;
    // XkbEvent is a union whose members begin like XEvent, so the subtype can be read through it.
    const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
    if (xkb.any.xkb_type != XkbNewKeyboardNotify && xkb.any.xkb_type != XkbMapNotify)
        return false;
    reload();
    keyboard::keyLayoutChanged();
    return true;
}

std::unique_ptr<keyboard::KeyLayout> X11KeyLayout::snapshot() const
{
    if (!m_pLayout)
        return nullptr;
    // Shares the pointer, so the snapshot keeps its keymap alive after a reload.
    return std::make_unique<SharedLayout>(m_pLayout);
}

std::optional<std::u16string> X11KeyLayout::translate(std::uint32_t vkey) const
{
    return m_pLayout ? m_pLayout->translate(vkey) : std::nullopt;
}

std::optional<std::u16string> X11KeyLayout::translateWithState(std::uint32_t vkey, unsigned state) const
{
    return m_pLayout ? m_pLayout->translateWithState(vkey, state) : std::nullopt;
}

} // namespace platform::appkit::x11
