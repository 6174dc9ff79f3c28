#pragma once

// What page the updater shows, read from its window's pixels at points the skin fixes: the
// tint of the information card, the two button slots, the icon and the wash over the keyboard
// picture. Pages that look alike (no newer firmware, and updated) share a look.

#include <cstdint>
#include <string>

namespace Qor::UIA {
class Picture;
}

namespace e2e {

enum class PageLook {
    Unknown,
    NoKeyboard,     ///< connect and RESCAN: information card, two buttons, the picture washed out
    UpdateAvailable, ///< information card, QUIT and UPDATE
    Updating,       ///< information card, no button, the wheel
    NoUpdateMode,   ///< error card, QUIT and RETRY
    Success,        ///< success card, one button at the right (no newer firmware, or updated)
    Failed,         ///< error card, QUIT at the right
    About,          ///< the about card over a veil
};

std::string toString(PageLook look);

/// Where the skin puts things, in the window's content (627 x 335).
namespace Probe {
inline constexpr int cardX = 600, cardY = 236;        ///< inside the information card, right of the text
inline constexpr int iconX = 40, iconY = 236;         ///< the icon's ring, left of its mark
inline constexpr int rightSlotX = 510, slotY = 310;   ///< inside the right button, left of its text
inline constexpr int leftSlotX = 388;                 ///< inside the left button
inline constexpr int rightButtonX = 555, leftButtonX = 433; ///< the buttons' centres
inline constexpr int aboutButtonX = 587, aboutButtonY = 24;
inline constexpr int windowX = 20, windowY = 150;     ///< plain window background
inline constexpr int pictureLeft = 300, pictureTop = 48, pictureWidth = 327, pictureHeight = 140;
inline constexpr int contentHeight = 335;
/// The menu strip above the content, in window coordinates: the middle of its titles (the
/// application's menu, then Help) as the bundled font sets them.
inline constexpr int menuStripY = 15, appMenuX = 60, helpMenuX = 142;
/// An item of a drop-down list: the list's rows are alike, its lines between them 9 high, with
/// 4 pixels above the first row and below the last.
struct MenuRow {
    int titleX;          ///< the title that opens the list
    int rows, lines;     ///< in the whole list
    int index, linesAbove;
    /// The middle of the row in a list this high.
    [[nodiscard]] int centreY(int listHeight) const
    {
        const int rowHeight = (listHeight - 8 - 9 * lines) / rows;
        return 4 + index * rowHeight + 9 * linesAbove + rowHeight / 2;
    }
};
// The application's menu: About, Services, Hide, Hide Others, Show All, Quit.
inline constexpr MenuRow aboutItem{appMenuX, 6, 3, 0, 0}, quitItem{appMenuX, 6, 3, 5, 3};
inline constexpr MenuRow knowledgeBaseItem{helpMenuX, 2, 0, 0, 0}, webSiteItem{helpMenuX, 2, 0, 1, 0};
} // namespace Probe

/// Where the content starts in a window this high: below the menu strip the main window carries.
inline int contentTop(int windowHeight) { return windowHeight > Probe::contentHeight ? windowHeight - Probe::contentHeight : 0; }

/// The look of a grab of the whole window.
PageLook lookOf(const Qor::UIA::Picture& window);

} // namespace e2e
