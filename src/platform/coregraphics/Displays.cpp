/*
 * Holds the process-wide display list, reconfiguration callbacks and accumulated mouse delta in
 * one lazily built singleton guarded by a single mutex. setActiveDisplays compares the new list
 * with the old one by display id and builds one report per removed, added or changed display. It
 * sends those reports to a snapshot of the callbacks in two passes around the list swap, with the
 * lock released. The other functions read or edit the same state under that lock, and
 * resetDisplaysForTests puts back the single default display.
 */
#include "platform/coregraphics/Displays.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <utility>

namespace platform::cg {
namespace {

// A registration is the pair of function and user pointer; equality on both lets one function be
// registered several times with different user data.
struct tCallback {
    CGDisplayReconfigurationCallBack fn = nullptr;
    void* userInfo = nullptr;
    bool operator==(const tCallback&) const = default;
};

struct tDisplays {
    std::mutex mtx;
    std::vector<DisplayDescription> list{defaultDisplay()};
    std::vector<tCallback> callbacks;
    // Raw pointer movement not yet handed out by CGGetLastMouseDelta, fractions included.
    CGFloat dx = 0, dy = 0;

    static DisplayDescription defaultDisplay()
    {
        return {1, {{0, 0}, {1920, 1080}}, {{0, 0}, {1920, 1080}}, 1};
    }
};

tDisplays& displays()
{
    static tDisplays s_displays;
    return s_displays;
}

// Origin change gives moved, size or scale change gives set-mode, and any frame or visible-frame
// change gives desktop-shape; e.g. the same frame going from scale 1 to scale 2 yields only
// set-mode.
std::uint32_t changeFlags(const DisplayDescription& before, const DisplayDescription& after, bool wasMain, bool isMain)
{
    std::uint32_t flags = 0;
    if (before.frame.origin != after.frame.origin)
        flags |= kCGDisplayMovedFlag;
    if (before.frame.size != after.frame.size || before.backingScale != after.backingScale)
        flags |= kCGDisplaySetModeFlag;
    if (before.visibleFrame != after.visibleFrame || before.frame != after.frame)
        flags |= kCGDisplayDesktopShapeChangedFlag;
    // Set-main is reported only when a display newly becomes first, not when it stays first.
    if (isMain && !wasMain)
        flags |= kCGDisplaySetMainFlag;
    return flags;
}

} // namespace

std::vector<DisplayDescription> activeDisplays()
{
    std::lock_guard lock(displays().mtx);
    return displays().list;
}

void setActiveDisplays(std::vector<DisplayDescription> next)
{
    // Snapshots taken under the lock: the comparison and both callback passes work on them, so a
    // callback registered during this call is not called by it.
    std::vector<DisplayDescription> previous;
    std::vector<tCallback> callbacks;
    {
        std::lock_guard lock(displays().mtx);
        previous = displays().list;
        callbacks = displays().callbacks;
    }
    auto find = [](const std::vector<DisplayDescription>& list, CGDirectDisplayID id) {
        return std::find_if(list.begin(), list.end(), [id](const auto& d) { return d.id == id; });
    };
    std::vector<std::pair<CGDirectDisplayID, std::uint32_t>> reports;
    // Removals are reported before additions and changes.
    for (const auto& before : previous)
        if (find(next, before.id) == next.end())
            reports.emplace_back(before.id, kCGDisplayRemoveFlag);
    for (std::size_t i = 0; i < next.size(); ++i) {
        auto old = find(previous, next[i].id);
        if (old == previous.end()) {
            // A new display placed first also becomes the main one.
            reports.emplace_back(next[i].id, kCGDisplayAddFlag | (i == 0 ? kCGDisplaySetMainFlag : 0u));
            continue;
        }
        // A display was main if it was first in the previous list.
        const std::uint32_t flags = changeFlags(*old, next[i], old == previous.begin(), i == 0);
        if (flags != 0)
            reports.emplace_back(next[i].id, flags);
    }
    // Callbacks run with no lock held: they may read the list or register others.
    for (const auto& [id, flags] : reports)
        for (const auto& cb : callbacks)
            cb.fn(id, kCGDisplayBeginConfigurationFlag, cb.userInfo);
    {
        // The swap sits between the two passes, so begin-flag callbacks still see the old list and
        // change callbacks see the new one.
        std::lock_guard lock(displays().mtx);
        displays().list = std::move(next);
    }
    for (const auto& [id, flags] : reports)
        for (const auto& cb : callbacks)
            cb.fn(id, flags, cb.userInfo);
}

int CGDisplayRegisterReconfigurationCallback(CGDisplayReconfigurationCallBack callback, void* userInfo)
{
    // A null callback is refused with -1; nothing is stored.
    if (!callback)
        return -1;
    std::lock_guard lock(displays().mtx);
    const tCallback entry{callback, userInfo};
    auto& list = displays().callbacks;
    // A pair already registered is not added again.
    if (std::find(list.begin(), list.end(), entry) == list.end())
        list.push_back(entry);
    return 0;
}

int CGDisplayRemoveReconfigurationCallback(CGDisplayReconfigurationCallBack callback, void* userInfo)
{
    std::lock_guard lock(displays().mtx);
    auto& list = displays().callbacks;
    // Removing a pair that was never registered leaves the list unchanged and still returns 0.
    list.erase(std::remove(list.begin(), list.end(), tCallback{callback, userInfo}), list.end());
    return 0;
}

CGDirectDisplayID CGMainDisplayID()
{
    std::lock_guard lock(displays().mtx);
    return displays().list.empty() ? 0 : displays().list.front().id;
}

CGColorSpaceRef CGDisplayCopyColorSpace(CGDirectDisplayID display)
{
    {
        std::lock_guard lock(displays().mtx);
        const auto& list = displays().list;
        // An unknown id gives null; a known one gets a fresh device RGB space on each call.
        if (std::none_of(list.begin(), list.end(), [display](const auto& d) { return d.id == display; }))
            return nullptr;
    }
    return CGColorSpaceCreateDeviceRGB();
}

void CGGetLastMouseDelta(std::int32_t* dx, std::int32_t* dy)
{
    std::lock_guard lock(displays().mtx);
    auto& d = displays();
    // Whole points go out; the fraction stays for the next call.
    const CGFloat wholeX = std::trunc(d.dx), wholeY = std::trunc(d.dy);
    d.dx -= wholeX;
    d.dy -= wholeY;
    // std::trunc rounds toward zero: accumulated 2.7 and -1.4 yield 2 and -1, leaving 0.7 and
    // -0.4. Null outputs are skipped, but their whole points are still consumed.
    if (dx)
        *dx = std::int32_t(wholeX);
    if (dy)
        *dy = std::int32_t(wholeY);
}

void addMouseDelta(CGFloat dx, CGFloat dy)
{
    std::lock_guard lock(displays().mtx);
    displays().dx += dx;
    displays().dy += dy;
}

void resetDisplaysForTests()
{
    std::lock_guard lock(displays().mtx);
    displays().list = {tDisplays::defaultDisplay()};
    displays().callbacks.clear();
    displays().dx = displays().dy = 0;
}

} // namespace platform::cg
