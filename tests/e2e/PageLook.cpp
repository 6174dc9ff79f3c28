/*
 * Classifies a grab of the updater window into a PageLook by sampling a few fixed content points:
 * the window background, the card's tint, the two button slots, the icon's ring and a sparse scan
 * of the keyboard picture. The sampler shifts every y by contentTop, so probes given in content
 * coordinates land below any menu strip. A sample outside the picture comes back as -1 in every
 * channel, which reads as no tint, an Other slot and no icon, and is skipped by the dark count.
 * lookOf tests the Updating pattern first, then needs a shown icon and a Leading right slot before
 * it splits the other looks by tint, left slot and wash.
 */
#include "PageLook.h"

#include "uia/resources/Picture.h"

#include <algorithm>

namespace e2e {

namespace {

struct tRgb {
    int r, g, b;
};

tRgb at(const Qor::UIA::Picture& p, int x, int y)
{
    // Probes are content-relative: a 350-high grab gets contentTop 15, so probe y 236 reads row
    // 251, while a 335-high grab reads row 236.
    y += contentTop(p.getHeight());
    if (x < 0 || y < 0 || x >= p.getWidth() || y >= p.getHeight())
        return {-1, -1, -1};
    // Row-major index; red is taken from bits 16-23, green from 8-15 and blue from 0-7, and the
    // top byte is ignored.
    const std::uint32_t v = p.getData()[std::size_t(y) * std::size_t(p.getWidth()) + std::size_t(x)];
    return {int((v >> 16) & 255), int((v >> 8) & 255), int(v & 255)};
}

bool near(tRgb c, int r, int g, int b, int tolerance = 6)
{
    // Each channel is checked on its own against the same tolerance, 6 unless the caller passes
    // one.
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

enum class Tint { None, Info, Ok, Error };

// The cards are pale washes of blue, green and red.
Tint tintOf(tRgb c)
{
    // Only pale pixels count, so any channel under 200 means no wash. One channel must then lead
    // red or green by more than 8: (230, 238, 250) has blue 250 > 230 + 8 and 250 >= 238, so it is
    // Info. Blue wins a tie with green; green must lead blue strictly.
    if (std::min({c.r, c.g, c.b}) < 200)
        return Tint::None;
    if (c.b > c.r + 8 && c.b >= c.g)
        return Tint::Info;
    if (c.g > c.r + 8 && c.g > c.b)
        return Tint::Ok;
    if (c.r > c.g + 8 && c.r > c.b)
        return Tint::Error;
    return Tint::None;
}

enum class Slot { Empty, Plain, Leading, Other };

Slot slotOf(tRgb c)
{
    // The window background shows through where no button is drawn; 0xF3 is below 0xFC, so this
    // test and the near-white one never both match.
    if (near(c, 0xF3, 0xF5, 0xF8, 2))
        return Slot::Empty;
    if (std::min({c.r, c.g, c.b}) >= 0xFC)
        return Slot::Plain;
    if (c.b > 0xC0 && c.r < 0x70)
        return Slot::Leading;
    return Slot::Other;
}

} // namespace

std::string toString(PageLook look)
{
    switch (look) {
    case PageLook::NoKeyboard:
        return "no keyboard (connect, RESCAN)";
    case PageLook::UpdateAvailable:
        return "update available (QUIT, UPDATE)";
    case PageLook::Updating:
        return "updating (no button, wheel)";
    case PageLook::NoUpdateMode:
        return "no update mode (QUIT, RETRY)";
    case PageLook::Success:
        return "success card, one button";
    case PageLook::Failed:
        return "failed (error card, QUIT)";
    case PageLook::About:
        return "about";
    case PageLook::Unknown:
        break;
    }
    return "unknown";
}

PageLook lookOf(const Qor::UIA::Picture& window)
{
    using namespace Probe;
    const tRgb background = at(window, windowX, windowY);
    // Anything but the plain background at this point means something covers the page: a darker
    // sample, red below 0xC0, is read as the about veil, and a lighter one or an out-of-picture
    // sample (-1) as Unknown.
    if (!near(background, 0xF3, 0xF5, 0xF8, 2))
        return background.r >= 0 && background.r < 0xC0 ? PageLook::About : PageLook::Unknown;
    const Tint tint = tintOf(at(window, cardX, cardY));
    const Slot left = slotOf(at(window, leftSlotX, slotY));
    const Slot right = slotOf(at(window, rightSlotX, slotY));
    const tRgb icon = at(window, iconX, iconY);
    // A spread of more than 100 between channels needs a saturated colour; grey and washed pixels
    // have a small spread.
    const bool iconShown = std::max({icon.r, icon.g, icon.b}) - std::min({icon.r, icon.g, icon.b}) > 100;
    // Every keyboard picture has a dark body; the wash over it has nothing that dark.
    int dark = 0;
    // Every second pixel both ways: 164 x 70 = 11480 samples over the 327 x 140 picture. A sample
    // is dark when its channels sum below 240.
    for (int y = pictureTop; y < pictureTop + pictureHeight; y += 2)
        for (int x = pictureLeft; x < pictureLeft + pictureWidth; x += 2) {
            const tRgb c = at(window, x, y);
            dark += c.r >= 0 && c.r + c.g + c.b < 3 * 0x50;
        }
    const bool washed = dark < 200;

    // Updating is the only look with no icon and two empty slots, so it is tested before the icon
    // and right-slot rule that every other look needs.
    if (tint == Tint::Info && left == Slot::Empty && right == Slot::Empty && !iconShown)
        return PageLook::Updating;
    if (!iconShown || right != Slot::Leading)
        return PageLook::Unknown;
    if (tint == Tint::Info && left == Slot::Plain)
        return washed ? PageLook::NoKeyboard : PageLook::UpdateAvailable;
    if (tint == Tint::Error && left == Slot::Plain && !washed)
        return PageLook::NoUpdateMode;
    // Success and Failed both leave the left slot empty and are told apart by tint alone.
    if (tint == Tint::Ok && left == Slot::Empty && !washed)
        return PageLook::Success;
    if (tint == Tint::Error && left == Slot::Empty && !washed)
        return PageLook::Failed;
    return PageLook::Unknown;
}

} // namespace e2e
