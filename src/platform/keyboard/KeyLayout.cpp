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

} // namespace

KeyLayout::~KeyLayout() = default;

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
