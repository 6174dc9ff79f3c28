#include "platform/appkit/KeyboardMapping.h"

#include "platform/appkit/Event.h"

#include <algorithm>
#include <utility>

namespace platform::appkit {
namespace {

std::unique_ptr<KeyboardMapper>& installed()
{
    static std::unique_ptr<KeyboardMapper> s_mapper;
    return s_mapper;
}

} // namespace

foundation::NSUInteger modifierFlagsFromRaw(unsigned raw)
{
    foundation::NSUInteger flags = 0;
    if (raw & RawModifier::Shift)
        flags |= EventModifierFlags::Shift;
    if (raw & RawModifier::CapsLock)
        flags |= EventModifierFlags::CapsLock;
    if (raw & RawModifier::Ctrl)
        flags |= EventModifierFlags::Command;
    if (raw & RawModifier::Super)
        flags |= EventModifierFlags::Control;
    if (raw & RawModifier::Alt)
        flags |= EventModifierFlags::Option;
    return flags;
}

KeyboardMapper::~KeyboardMapper() = default;

const KeyboardMapper* keyboardMapper()
{
    return installed().get();
}

std::unique_ptr<KeyboardMapper> setKeyboardMapper(std::unique_ptr<KeyboardMapper> mapper)
{
    return std::exchange(installed(), std::move(mapper));
}

TableKeyboardMapper::TableKeyboardMapper(std::vector<Entry> entries) : m_entries(std::move(entries)) {}

std::optional<KeyTranslation> TableKeyboardMapper::translate(std::string_view keyName, unsigned raw) const
{
    auto it = std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.keyName == keyName; });
    if (it == m_entries.end())
        return std::nullopt;
    KeyTranslation out;
    out.keyCode = it->keyCode;
    out.bModifierKey = it->bModifierKey;
    if (it->bModifierKey)
        return out;
    const bool shift = (raw & RawModifier::Shift) != 0;
    out.charactersIgnoringModifiers = shift && !it->shifted.empty() ? it->shifted : it->plain;
    out.characters = out.charactersIgnoringModifiers;
    if ((raw & RawModifier::Super) && out.characters.size() == 1) {
        const char16_t c = out.characters[0];
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'))
            out.characters[0] = char16_t(c & 0x1F);
    }
    return out;
}

} // namespace platform::appkit
