/*
 * Keeps two process-wide replaceable hooks, one that makes the current layout and one that is told
 * of layout changes. currentKeyLayout asks the installed source and falls back to an xkbcommon
 * layout built from the user's settings. The base translateWithState adds only Shift handling on
 * top of translate.
 */
#include "platform/keyboard/KeyLayout.h"

#include "platform/keyboard/XkbKeyLayout.h"
#include "platform/sys/ReplaceableHook.h"

namespace platform::keyboard {

namespace {

sys::ReplaceableHook<KeyLayoutSource>& layoutSource()
{
    static sys::ReplaceableHook<KeyLayoutSource> s_hook;
    return s_hook;
}

sys::ReplaceableHook<KeyLayoutChangedHandler>& changedHandler()
{
    static sys::ReplaceableHook<KeyLayoutChangedHandler> s_hook;
    return s_hook;
}

} // namespace

KeyLayoutChangedHandler setKeyLayoutChangedHandler(KeyLayoutChangedHandler handler)
{
    return changedHandler().replace(std::move(handler));
}

void keyLayoutChanged()
{
    // The handler is taken into a local before it is called, so the call runs on that local object
    // and not on the hook.
    if (const KeyLayoutChangedHandler handler = changedHandler().get())
        handler();
}

KeyLayout::~KeyLayout() = default;

std::optional<std::u16string> KeyLayout::translateWithState(std::uint32_t vkey, unsigned state) const
{
    std::optional<std::u16string> text = translate(vkey);
    constexpr unsigned kShift = 1u << 0;
    // Only a single a–z unit is upper-cased: with state 0x1, "q" becomes "Q", while "ß", "ä" or a
    // two-unit text comes back unchanged.
    if (text && (state & kShift) && text->size() == 1 && (*text)[0] >= u'a' && (*text)[0] <= u'z')
        (*text)[0] = char16_t((*text)[0] - u'a' + u'A');
    return text;
}

std::unique_ptr<KeyLayout> currentKeyLayout()
{
    if (const KeyLayoutSource source = layoutSource().get())
        return source();
    return XkbKeyLayout::userLayout();
}

KeyLayoutSource setKeyLayoutSource(KeyLayoutSource source)
{
    return layoutSource().replace(std::move(source));
}

} // namespace platform::keyboard
