/*
 * Holds the process-wide key mapper and gives a layout-based default when none is installed.
 * LayoutKeyboardMapper turns an XKB key name into a virtual key code. Modifier keys return only
 * the code. Editing, function and other fixed keys get fixed characters, and the rest are asked of
 * a keyboard layout twice: once with every raw modifier, once with only Shift and the group. Super
 * then turns a single letter into its control character.
 */
#include "platform/appkit/KeyboardMapping.h"

#include "platform/appkit/Event.h"
#include "platform/keyboard/KeyLayout.h"
#include "platform/keyboard/MacVirtualKeys.h"
#include "platform/keyboard/ModifierFlags.h"

#include <iterator>
#include <utility>

namespace platform::appkit {
namespace {

// The slot setKeyboardMapper swaps; it starts empty.
std::unique_ptr<KeyboardMapper>& installed()
{
    static std::unique_ptr<KeyboardMapper> s_mapper;
    return s_mapper;
}

} // namespace

foundation::NSUInteger modifierFlagsFromRaw(unsigned raw)
{
    return keyboard::ModifierFlags::fromX11State(raw);
}

KeyboardMapper::~KeyboardMapper() = default;

// The fallback has no layout of its own, so it looks up the current layout on every translate.
const KeyboardMapper* keyboardMapper()
{
    static const LayoutKeyboardMapper s_layout;
    return installed() ? installed().get() : &s_layout;
}

std::unique_ptr<KeyboardMapper> setKeyboardMapper(std::unique_ptr<KeyboardMapper> mapper)
{
    // Returns the previous mapper to the caller. Installing null brings back the fallback.
    return std::exchange(installed(), std::move(mapper));
}

namespace {

using namespace keyboard::MacVirtualKeys;

// Left and right modifiers and Caps Lock; translate gives these a key code with no characters.
bool isModifierKey(std::uint32_t vkey)
{
    switch (vkey) {
    case kCommand: case kRightCommand: case kShift: case kRightShift: case kCapsLock:
    case kOption: case kRightOption: case kControl: case kRightControl:
        return true;
    default:
        return false;
    }
}

// Keys whose character is their position's, whatever the layout.
std::optional<char16_t> positionalCharacter(std::uint32_t vkey, bool shift)
{
    static constexpr std::uint32_t kFunctionKeys[] = {kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12};
    // A key's index in this table offsets it from F1, so kF12 gives F1 + 11.
    for (std::size_t i = 0; i < std::size(kFunctionKeys); ++i)
        if (vkey == kFunctionKeys[i])
            return char16_t(FunctionKey::F1 + i);
    switch (vkey) {
    case kUpArrow: return FunctionKey::Up;
    case kDownArrow: return FunctionKey::Down;
    case kLeftArrow: return FunctionKey::Left;
    case kRightArrow: return FunctionKey::Right;
    case kHome: return FunctionKey::Home;
    case kEnd: return FunctionKey::End;
    case kPageUp: return FunctionKey::PageUp;
    case kPageDown: return FunctionKey::PageDown;
    case kForwardDelete: return FunctionKey::DeleteForward;
    case kKeypadClear: return FunctionKey::Clear;
    case kReturn: return u'\r';
    case kKeypadEnter: return char16_t(3);
    // Shift-Tab gives 25, which InputSystem maps to insertBacktab:.
    case kTab: return shift ? char16_t(25) : u'\t';
    case kEscape: return char16_t(27);
    case kDelete: return char16_t(127);
    case kSpace: return u' ';
    default: return std::nullopt;
    }
}

// Control (Super) turns a letter into its control character, as a terminal would.
std::u16string withControl(const std::u16string& text, unsigned raw)
{
    std::u16string out = text;
    // OR with 0x20 folds case for the letter test, and AND with 0x1F keeps the low five bits, so
    // 'c' (0x63) becomes 0x03.
    if ((raw & RawModifier::Super) && out.size() == 1 && (out[0] | 0x20) >= u'a' && (out[0] | 0x20) <= u'z')
        out[0] = char16_t(out[0] & 0x1F);
    return out;
}

} // namespace

LayoutKeyboardMapper::LayoutKeyboardMapper(std::shared_ptr<const keyboard::KeyLayout> layout)
    : m_pLayout(std::move(layout))
{
}

std::optional<KeyTranslation> LayoutKeyboardMapper::translate(std::string_view keyName, unsigned raw) const
{
    const auto vkey = fromXkbKeyName(keyName);
    // Unknown key names give nullopt, which drops the key.
    if (!vkey)
        return std::nullopt;
    KeyTranslation out;
    out.keyCode = std::uint16_t(*vkey);
    out.bModifierKey = isModifierKey(*vkey);
    if (out.bModifierKey)
        return out;
    const bool shift = (raw & RawModifier::Shift) != 0;
    if (const auto c = positionalCharacter(*vkey, shift)) {
        out.characters = out.charactersIgnoringModifiers = std::u16string(1, *c);
        return out;
    }
    // A fixed layout wins. Otherwise the current one is fetched per call, and with neither both
    // strings stay empty.
    const std::shared_ptr<const keyboard::KeyLayout> layout =
        m_pLayout ? m_pLayout : std::shared_ptr<const keyboard::KeyLayout>(keyboard::currentKeyLayout());
    // The level of every modifier but Control (Command here), and of Shift alone (and the
    // group) without the others.
    constexpr unsigned kGroupBits = 3u << 13;
    const std::u16string text = layout ? layout->translateWithState(*vkey, raw).value_or(u"") : u"";
    // Only Shift and the group bits pass, so Alt or Super do not change this string.
    out.charactersIgnoringModifiers =
        layout ? layout->translateWithState(*vkey, raw & (RawModifier::Shift | kGroupBits)).value_or(u"") : u"";
    // Control characters go into characters only; charactersIgnoringModifiers keeps the plain
    // letter.
    out.characters = withControl(text, raw);
    return out;
}

} // namespace platform::appkit
