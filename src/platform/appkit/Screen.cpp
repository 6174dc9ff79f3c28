/*
 * Lists the active displays as screens, copying each display's frame, visible frame and backing
 * scale.
 */
#include "platform/appkit/Screen.h"

#include "platform/coregraphics/Displays.h"

namespace platform::appkit {

std::vector<Screen> Screen::screens()
{
    std::vector<Screen> out;
    for (const auto& display : cg::activeDisplays())
        out.push_back({display.frame, display.visibleFrame, display.backingScale});
    return out;
}

std::optional<Screen> Screen::primary()
{
    // The primary screen is the first active display; with no displays the result is nullopt.
    const auto all = screens();
    if (all.empty())
        return std::nullopt;
    return all.front();
}

} // namespace platform::appkit
