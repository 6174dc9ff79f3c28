#pragma once

#include "gp/Rect.h"
#include "platform/cf/RunLoop.h"
#include "uia/Display.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace Qor::UIA {

/// The list of displays, rebuilt one second after each reconfiguration the window system
/// reports; each rebuild ends in the application event 10005. Main thread.
class DisplayManager {
public:
    /// Registers for reconfiguration reports (once) and builds the list; false when it is empty.
    static bool init();
    /// Stops the reports, drops the list and every pending rebuild.
    static void deInit();
    /// Rebuilds the list from the screens.
    static void onDisplayChange();
    /// Whether some display lies below the previous one (their ranges of x overlap).
    static bool detectVerticalLayout();

    [[nodiscard]] static const std::vector<Display>& getDisplays() { return s_collDisplays; }
    /// The bounding rectangle of all display frames.
    [[nodiscard]] static const GP::Rect& getDisplayBounds() { return s_rectDisplayBounds; }
    [[nodiscard]] static bool isVerticalLayout() { return s_bVerticalDisplays; }
    [[nodiscard]] static bool isInited() { return s_bInited; }
    [[nodiscard]] static std::size_t pendingRebuilds() { return s_pendingTimers.size(); }

    /// The reconfiguration callback: a report that changes the list schedules a rebuild.
    static void reconfigured(std::uint32_t display, std::uint32_t flags, void* userInfo);

private:
    using TimerId = platform::cf::RunLoop::TimerId;
    static void timerFired(TimerId timer);

    static std::vector<Display> s_collDisplays;
    static GP::Rect s_rectDisplayBounds;
    static bool s_bVerticalDisplays;
    static bool s_bInited;
    /// Pending rebuilds, with the run loop each was added to.
    static std::map<TimerId, std::weak_ptr<platform::cf::RunLoop>> s_pendingTimers;
};

} // namespace Qor::UIA
