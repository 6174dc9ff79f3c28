/*
 * Reads once, at construction, a table from X key code to the core keyboard's XKB key name, and
 * answers lookups both ways from it. Without XKB, or when the names cannot be read, the table
 * stays empty, and every lookup gives an empty name or 0.
 */
#include "platform/appkit/x11/X11KeyNames.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <cstring>

namespace platform::appkit::x11 {

X11KeyNames::X11KeyNames(_XDisplay* display)
{
    int opcode = 0, event = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    if (!XkbQueryExtension(display, &opcode, &event, &error, &major, &minor))
        return;
    XkbDescPtr keyboard = XkbGetMap(display, 0, XkbUseCoreKbd);
    if (!keyboard)
        return;
    if (XkbGetNames(display, XkbKeyNamesMask, keyboard) == Success && keyboard->names && keyboard->names->keys) {
        // Indexed by key code itself; codes below min_key_code stay empty.
        m_names.resize(std::size_t(keyboard->max_key_code) + 1);
        for (unsigned code = keyboard->min_key_code; code <= keyboard->max_key_code; ++code) {
            const char* name = keyboard->names->keys[code].name;
            // A name that fills all XkbKeyNameLength bytes has no terminating NUL, hence strnlen.
            m_names[code].assign(name, strnlen(name, XkbKeyNameLength));
        }
    }
    XkbFreeKeyboard(keyboard, 0, True);
}

std::string_view X11KeyNames::nameOf(unsigned keyCode) const
{
    return keyCode < m_names.size() ? std::string_view(m_names[keyCode]) : std::string_view();
}

unsigned X11KeyNames::keyCodeOf(std::string_view name) const
{
    // Linear search; with a repeated name the lowest code wins, and an empty name never matches.
    for (unsigned code = 0; code < m_names.size(); ++code)
        if (!name.empty() && m_names[code] == name)
            return code;
    return 0;
}

} // namespace platform::appkit::x11
