/*
 * Builds KeyLayout objects from xkbcommon keymaps. A keymap is either compiled from rule names
 * taken from /etc/default/keyboard and the XKB_DEFAULT_* variables, or an existing keymap is held
 * by reference. Each layout owns its context and keymap through unique_ptrs whose tDeleter unrefs
 * them. A lookup turns the macOS virtual key code into an XKB key name and then the keysym into
 * UTF-16. translate reads the first level and group straight from the keymap, while
 * translateWithState builds a temporary xkb_state on each call.
 */
#include "platform/keyboard/XkbKeyLayout.h"

#include "platform/keyboard/MacVirtualKeys.h"

#include <xkbcommon/xkbcommon.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string_view>

namespace platform::keyboard {

void XkbKeyLayout::tDeleter::operator()(xkb_context* context) const { xkb_context_unref(context); }
void XkbKeyLayout::tDeleter::operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }

XkbKeyLayout::XkbKeyLayout(xkb_context* context, xkb_keymap* keymap) : m_context(context), m_keymap(keymap) {}

XkbKeyLayout::~XkbKeyLayout() = default;

std::unique_ptr<XkbKeyLayout> XkbKeyLayout::fromNames(const tNames& names)
{
    // No environment lookups: the names given are the names used.
    std::unique_ptr<xkb_context, tDeleter> context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context)
        return nullptr;
    // Empty fields become null, which xkbcommon takes as "use the default" for that field.
    const auto orNull = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
    const xkb_rule_names ruleNames{orNull(names.rules), orNull(names.model), orNull(names.layout),
                                   orNull(names.variant), orNull(names.options)};
    xkb_keymap* keymap = xkb_keymap_new_from_names(context.get(), &ruleNames, XKB_KEYMAP_COMPILE_NO_FLAGS);
    // On failure the context is still owned by its unique_ptr and is unreffed on return.
    if (!keymap)
        return nullptr;
    // The context is released only once the keymap has compiled; the new object then takes over
    // both references.
    return std::unique_ptr<XkbKeyLayout>(new XkbKeyLayout(context.release(), keymap));
}

void readKeyboardDefaults(const std::string& text, XkbKeyLayout::tNames& names)
{
    std::istringstream lines(text);
    std::string line;
    // Example: XKBLAYOUT="de" sets layout to de. Lines without '=', such as blanks and comments,
    // are skipped. Keys must match exactly, so leading spaces or an "export " prefix keep a line
    // from being read.
    while (std::getline(lines, line)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos)
            continue;
        const std::string_view key = std::string_view(line).substr(0, eq);
        std::string value = line.substr(eq + 1);
        // Quotes are stripped only when the same quote character stands at both ends: "de loses
        // nothing, and "" becomes empty.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        if (key == "XKBLAYOUT")
            names.layout = value;
        else if (key == "XKBVARIANT")
            names.variant = value;
        else if (key == "XKBMODEL")
            names.model = value;
        else if (key == "XKBOPTIONS")
            names.options = value;
    }
}

XkbKeyLayout::tNames XkbKeyLayout::userNames()
{
    tNames names;
    // The file is read first so that environment variables applied afterwards override it. A
    // missing file leaves every field empty.
    if (std::ifstream file("/etc/default/keyboard"); file) {
        std::ostringstream text;
        text << file.rdbuf();
        readKeyboardDefaults(text.str(), names);
    }
    const std::pair<const char*, std::string*> settings[] = {
        {"XKB_DEFAULT_RULES", &names.rules},     {"XKB_DEFAULT_MODEL", &names.model},
        {"XKB_DEFAULT_LAYOUT", &names.layout},   {"XKB_DEFAULT_VARIANT", &names.variant},
        {"XKB_DEFAULT_OPTIONS", &names.options},
    };
    for (const auto& [variable, field] : settings)
        if (const char* value = std::getenv(variable); value && *value)
            *field = value;
    return names;
}

std::unique_ptr<XkbKeyLayout> XkbKeyLayout::userLayout()
{
    return fromNames(userNames());
}

std::unique_ptr<XkbKeyLayout> XkbKeyLayout::withKeymap(xkb_keymap* keymap)
{
    if (!keymap)
        return nullptr;
    std::unique_ptr<xkb_context, tDeleter> context(xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES));
    if (!context)
        return nullptr;
    // xkb_keymap_ref adds a reference, so the caller keeps its own and the deleter drops only this
    // object's.
    return std::unique_ptr<XkbKeyLayout>(new XkbKeyLayout(context.release(), xkb_keymap_ref(keymap)));
}

namespace {

std::optional<std::u16string> utf16Of(std::uint32_t c)
{
    // Dead keys and function keys have no character.
    if (c == 0 || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        return std::nullopt;
    if (c < 0x10000)
        return std::u16string(1, static_cast<char16_t>(c));
    const std::uint32_t v = c - 0x10000;
    // Example: U+1F600 gives v = 0xF600, so the units are 0xD800+0x3D = 0xD83D and 0xDC00+0x200 =
    // 0xDE00.
    return std::u16string{static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF))};
}

xkb_keycode_t keycodeOf(xkb_keymap* keymap, std::uint32_t vkey)
{
    const std::string_view name = MacVirtualKeys::xkbKeyName(vkey);
    // The name is copied into a std::string because a string_view need not be NUL-terminated. A
    // name the keymap lacks also yields XKB_KEYCODE_INVALID.
    return name.empty() ? XKB_KEYCODE_INVALID : xkb_keymap_key_by_name(keymap, std::string(name).c_str());
}

} // namespace

std::optional<std::u16string> XkbKeyLayout::translateWithState(std::uint32_t vkey, unsigned state) const
{
    const xkb_keycode_t keycode = keycodeOf(m_keymap.get(), vkey);
    if (keycode == XKB_KEYCODE_INVALID)
        return std::nullopt;
    struct tStateDeleter {
        void operator()(xkb_state* s) const { xkb_state_unref(s); }
    };
    // A fresh state on each call keeps earlier calls from leaving latched or locked modifiers
    // behind.
    std::unique_ptr<xkb_state, tStateDeleter> keyState(xkb_state_new(m_keymap.get()));
    if (!keyState)
        return std::nullopt;
    // The real modifiers are xkbcommon's first eight, in the X order. Control would make
    // control characters: here it is Command, which leaves the character as it is.
    constexpr unsigned kControl = 1u << 2;
    // Example: state 0x2005 (Shift, Control, group bit 13) gives depressed mods 0x1 and locked
    // layout 1, the second group. Bits 8–12 are cut off by the 0xFF mask.
    const xkb_mod_mask_t mods = state & 0xFFu & ~kControl;
    xkb_state_update_mask(keyState.get(), mods, 0, 0, 0, 0, (state >> 13) & 0x3u);
    return utf16Of(xkb_state_key_get_utf32(keyState.get(), keycode));
}

std::optional<std::u16string> XkbKeyLayout::translate(std::uint32_t vkey) const
{
    const xkb_keycode_t keycode = keycodeOf(m_keymap.get(), vkey);
    if (keycode == XKB_KEYCODE_INVALID)
        return std::nullopt;
    const xkb_keysym_t* syms = nullptr;
    // Only a key with exactly one keysym at level 0 of layout 0 gives text; none or several give
    // nullopt.
    if (xkb_keymap_key_get_syms_by_level(m_keymap.get(), keycode, 0, 0, &syms) != 1)
        return std::nullopt;
    return utf16Of(xkb_keysym_to_utf32(syms[0]));
}

} // namespace platform::keyboard
