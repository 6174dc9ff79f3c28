#pragma once

#include "platform/coregraphics/AffineTransform.h"
#include "platform/coregraphics/Image.h"

#include <cstdint>
#include <vector>

namespace platform::cg {

using CGDirectDisplayID = std::uint32_t;

/// One display as the display backend reports it, in the window system's global
/// coordinates: points, origin at the bottom-left of the first display, y up.
struct DisplayDescription {
    CGDirectDisplayID id = 0;
    CGRect frame;
    CGRect visibleFrame;
    CGFloat backingScale = 1;
    bool operator==(const DisplayDescription&) const = default;
};

/// Flag bits of a reconfiguration report.
enum CGDisplayChangeSummaryFlags : std::uint32_t {
    kCGDisplayBeginConfigurationFlag = 0x1,
    kCGDisplayMovedFlag = 0x2,
    kCGDisplaySetMainFlag = 0x4,
    kCGDisplaySetModeFlag = 0x8,
    kCGDisplayAddFlag = 0x10,
    kCGDisplayRemoveFlag = 0x20,
    kCGDisplayEnabledFlag = 0x100,
    kCGDisplayDisabledFlag = 0x200,
    kCGDisplayMirrorFlag = 0x400,
    kCGDisplayUnMirrorFlag = 0x800,
    kCGDisplayDesktopShapeChangedFlag = 0x1000,
};

using CGDisplayReconfigurationCallBack = void (*)(CGDirectDisplayID display, std::uint32_t flags, void* userInfo);

/// The displays in the backend's order; the first is the main display.
std::vector<DisplayDescription> activeDisplays();

/// Replaces the display list (the display backend calls it; tests configure screens with
/// it). Each display that is added, removed or changed is reported to the registered
/// callbacks twice: with the begin flag before the list changes, then with what changed
/// (add; remove; moved, set-mode, set-main, desktop-shape as they apply).
void setActiveDisplays(std::vector<DisplayDescription> displays);

/// 0 when the callback was registered; registering the same pair twice keeps one.
int CGDisplayRegisterReconfigurationCallback(CGDisplayReconfigurationCallBack callback, void* userInfo);
int CGDisplayRemoveReconfigurationCallback(CGDisplayReconfigurationCallBack callback, void* userInfo);

/// The first display's id, 0 without displays.
CGDirectDisplayID CGMainDisplayID();
/// Device RGB for a known display, null for an unknown one.
CGColorSpaceRef CGDisplayCopyColorSpace(CGDirectDisplayID display);

/// The pointer's movement since the last call, in whole points (the dispatcher adds each
/// raw move to it).
void CGGetLastMouseDelta(std::int32_t* dx, std::int32_t* dy);
void addMouseDelta(CGFloat dx, CGFloat dy);

/// For tests: one 1920 x 1080 display at scale 1, no callbacks, no delta.
void resetDisplaysForTests();

} // namespace platform::cg
