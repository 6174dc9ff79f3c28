/*
 * Builds the display list in UI coordinates from the platform's screens and rebuilds it when the
 * display configuration changes. init registers the reconfiguration callback and does the first
 * build. Each relevant report starts a one-second timer on the current run loop, and its firing
 * rebuilds the list and sends the displays-changed event. Pending timers are kept with a weak
 * reference to their run loop so deInit can cancel them.
 */
#include "uia/DisplayManager.h"

#include "platform/appkit/Screen.h"
#include "platform/coregraphics/Displays.h"
#include "platform/objc/NSObject.h"
#include "uia/ApplicationLink.h"
#include "uia/CocoaCoordinates.h"
#include "uia/EventIds.h"

#include <algorithm>
#include <cmath>
#include <chrono>

namespace Qor::UIA {

namespace cg = platform::cg;
namespace cf = platform::cf;
using platform::appkit::Screen;

std::vector<Display> DisplayManager::s_collDisplays;
GP::Rect DisplayManager::s_rectDisplayBounds;
bool DisplayManager::s_bVerticalDisplays = false;
bool DisplayManager::s_bInited = false;
std::map<DisplayManager::TimerId, std::weak_ptr<cf::RunLoop>> DisplayManager::s_pendingTimers;

namespace {

// Flags that change what the list holds; begin-configuration and moved alone do not.
constexpr std::uint32_t kRelevantFlags = 0x1F3C;

} // namespace

bool DisplayManager::init()
{
    if (!s_bInited) {
        s_bInited = true;
        cg::CGDisplayRegisterReconfigurationCallback(&DisplayManager::reconfigured, nullptr);
        onDisplayChange();
    }
    return !s_collDisplays.empty();
}

void DisplayManager::deInit()
{
    if (!s_bInited)
        return;
    s_bInited = false;
    s_collDisplays.clear();
    cg::CGDisplayRemoveReconfigurationCallback(&DisplayManager::reconfigured, nullptr);
    // Timers whose run loop is gone are skipped.
    for (const auto& [timer, loop] : s_pendingTimers)
        if (auto runLoop = loop.lock())
            runLoop->invalidateTimer(timer);
    s_pendingTimers.clear();
}

void DisplayManager::onDisplayChange()
{
    // Collects the autoreleased objects of the screen query until the method returns.
    platform::objc::AutoreleasePool pool;
    s_collDisplays.clear();
    // The bounds start as the unit rectangle at the origin and grow by each display's frame.
    s_rectDisplayBounds = {0, 0, 1, 1};
    const std::vector<Screen> screens = Screen::screens();
    const double firstHeight = screens.empty() ? 0 : screens.front().frame.size.height;
    for (const Screen& screen : screens) {
        Display display;
        display.frame = COCOA::flippedRect(screen.frame, firstHeight);
        display.visibleFrame = COCOA::flippedRect(screen.visibleFrame, firstHeight);
        // High resolution when the backing scale is more than about 0.001 away from 1.
        display.highResolution = std::abs(screen.backingScaleFactor - 1.0) > double(0.001f);
        display.valid = true;
        s_collDisplays.push_back(display);
        GP::Rect& b = s_rectDisplayBounds;
        b = {std::min(b.left, display.frame.left), std::min(b.top, display.frame.top),
             std::max(b.right, display.frame.right), std::max(b.bottom, display.frame.bottom)};
    }
    // Without screens the list still gets one entry; the layout detection and the sort are
    // skipped, so the vertical flag keeps its earlier value.
    if (s_collDisplays.empty()) {
        // The fallback entry: the first screen's frame unflipped, or zeros without one.
        const platform::foundation::NSRect r = screens.empty() ? platform::foundation::NSRect{} : screens.front().frame;
        Display display;
        display.frame = {std::int32_t(r.origin.x), std::int32_t(r.origin.y), std::int32_t(r.origin.x + r.size.width),
                         std::int32_t(r.origin.y + r.size.height)};
        const platform::foundation::NSRect v = screens.empty() ? platform::foundation::NSRect{} : screens.front().visibleFrame;
        display.visibleFrame = COCOA::flippedRect(v, r.size.height);
        s_collDisplays.push_back(display);
        s_rectDisplayBounds = display.frame;
        return;
    }
    s_bVerticalDisplays = detectVerticalLayout();
    // The stable sort keeps screen order among displays with the same top or left edge.
    std::stable_sort(s_collDisplays.begin(), s_collDisplays.end(), Display::tSorter{s_bVerticalDisplays});
}

bool DisplayManager::detectVerticalLayout()
{
    std::int32_t previousMid = -1;
    for (const Display& d : s_collDisplays) {
        // Runs in screen order. The unsigned difference wraps when the left edge lies past the
        // previous midpoint, so one comparison tests left <= previousMid <= right. E.g. a display
        // at 0..1920 has midpoint 960; a next one from 0 to 1440 gives 960, within its width, so
        // vertical.
        const auto offset = std::uint32_t(previousMid - d.frame.left);
        if (offset <= std::uint32_t(d.frame.right - d.frame.left))
            return true;
        previousMid = d.frame.left + (d.frame.width() >> 1);
    }
    return false;
}

void DisplayManager::reconfigured(std::uint32_t, std::uint32_t flags, void*)
{
    if ((flags & kRelevantFlags) == 0)
        return;
    // One timer per report, as each report asks for its own rebuild.
    auto loop = cf::RunLoop::currentHandle();
    // The id is shared with the callback because addTimer returns it only after the callback has
    // been made.
    auto id = std::make_shared<TimerId>(0);
    *id = loop->addTimer(std::chrono::seconds(1), [id] { timerFired(*id); }, cf::kCommonModes);
    s_pendingTimers.emplace(*id, loop);
}

void DisplayManager::timerFired(TimerId timer)
{
    onDisplayChange();
    if (DETAIL::ApplicationLink* app = DETAIL::ApplicationLink::current())
        app->sendEvent(kEventAppDisplaysChanged, nullptr);
    // Drops its own entry so deInit does not cancel a timer that has already fired.
    s_pendingTimers.erase(timer);
}

} // namespace Qor::UIA
