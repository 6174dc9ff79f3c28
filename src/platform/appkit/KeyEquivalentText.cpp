/*
 * Builds the readable label of a menu shortcut from a key equivalent and a modifier mask. Modifier
 * prefixes come first, in the fixed order Ctrl, Alt, Shift, Super. After them comes a function-key
 * number, a key name, or the key itself in upper case, encoded as UTF-8. Key equivalents other
 * than one code unit give an empty label.
 */
#include "platform/appkit/KeyEquivalentText.h"

#include "platform/appkit/Event.h"
#include "platform/appkit/Menu.h"

#include <array>
#include <utility>

namespace platform::appkit {
namespace {

// A linear scan of 17 entries. 0x08 and 0x7F both read as Backspace, and a unit not listed gives
// null.
const char* namedKey(char16_t key)
{
    static constexpr std::array<std::pair<char16_t, const char*>, 17> kNames{{
        {0x1B, "Esc"},
        {0x08, "Backspace"},
        {0x7F, "Backspace"},
        {0x09, "Tab"},
        {0x0D, "Enter"},
        {0x20, "Space"},
        {FunctionKey::Insert, "Insert"},
        {FunctionKey::DeleteForward, "Delete"},
        {FunctionKey::Home, "Home"},
        {FunctionKey::End, "End"},
        {FunctionKey::PageUp, "Page Up"},
        {FunctionKey::PageDown, "Page Down"},
        {FunctionKey::Up, "Up"},
        {FunctionKey::Down, "Down"},
        {FunctionKey::Left, "Left"},
        {FunctionKey::Right, "Right"},
        {FunctionKey::Clear, "Clear"},
    }};
    for (const auto& [unit, name] : kNames)
        if (unit == key)
            return name;
    return nullptr;
}

// Encodes one UTF-16 unit as one to three UTF-8 bytes; for example 0xE9 becomes 0xC3 0xA9.
void appendUtf8(std::string& out, char16_t unit)
{
    if (unit < 0x80) {
        out += char(unit);
    } else if (unit < 0x800) {
        out += char(0xC0 | (unit >> 6));
        out += char(0x80 | (unit & 0x3F));
    } else {
        out += char(0xE0 | (unit >> 12));
        out += char(0x80 | ((unit >> 6) & 0x3F));
        out += char(0x80 | (unit & 0x3F));
    }
}

} // namespace

std::string keyEquivalentText(const std::u16string& key, foundation::NSUInteger mask)
{
    // Empty and multi-unit key equivalents both give an empty label.
    if (key.size() != 1)
        return {};
    char16_t unit = key[0];
    // Capitals imply Shift as keyMatches does. "Q" with Command reads "Ctrl+Shift+Q", while "q"
    // with Command reads "Ctrl+Q".
    if (unit >= u'A' && unit <= u'Z')
        mask |= EventModifierFlags::Shift;
    std::string text;
    if (mask & EventModifierFlags::Command)
        text += "Ctrl+";
    if (mask & EventModifierFlags::Option)
        text += "Alt+";
    if (mask & EventModifierFlags::Shift)
        text += "Shift+";
    if (mask & EventModifierFlags::Control)
        text += "Super+";
    // Covers F1 to F35; a unit three past F1 reads "F4".
    if (unit >= FunctionKey::F1 && unit < FunctionKey::F1 + 35) {
        text.append("F").append(std::to_string(unit - FunctionKey::F1 + 1));
    } else if (const char* name = namedKey(unit)) {
        text += name;
    } else {
        // Lower-case letters are shown in upper case without adding Shift.
        if (unit >= u'a' && unit <= u'z')
            unit = char16_t(unit - u'a' + u'A');
        appendUtf8(text, unit);
    }
    return text;
}

std::string keyEquivalentText(objc::id item)
{
    // A null item has no shortcut; otherwise its key and mask are read through MenuItem.
    if (!item)
        return {};
    return keyEquivalentText(MenuItem::keyEquivalent(item), MenuItem::keyEquivalentModifierMask(item));
}

} // namespace platform::appkit
