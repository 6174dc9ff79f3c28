#pragma once

#include "gp/Point.h"
#include "uia/KeyCode.h"

#include <cstdint>
#include <string>

namespace Qor::GP::DETAIL {
template <class T>
struct ListItem;
}

namespace Qor::UIA {

class DeviceContext;
class HMenu;

namespace DETAIL {
struct EventTimerSubscription;
}
/// One subscription to the master tick.
using HEventTimer = GP::DETAIL::ListItem<DETAIL::EventTimerSubscription>*;

/// The base of every event payload. The sender owns a payload (usually on its stack); it is
/// valid only during the call. A receiver casts it by event id.
struct EventData {};

struct TimerEventData : EventData {
    HEventTimer timer = nullptr; ///< the subscription that fired
    std::int32_t period = 0;     ///< milliseconds
};

/// Mouse position in view coordinates (top-left origin) and the modifier bits held.
struct MouseEventData : EventData {
    GP::Point pos;
    std::uint32_t modifiers = 0;
};

struct MouseButtonEventData : MouseEventData {
    std::int32_t button = 0; ///< 1 left, 2 right, 4 middle
    std::int32_t state = 0;  ///< 1 down, 2 up, 3 double click
};

struct MouseWheelEventData : MouseEventData {
    /// The delta of one line.
    static constexpr std::int32_t getDeltaUnit() { return 1000; }
    std::int32_t delta = 0; ///< thousandths of a line
    std::int32_t axis = 0;  ///< 0 horizontal, 1 vertical
};

struct MouseDeltaEventData : MouseEventData {
    double dx = 0; ///< the last movement, in points
    double dy = 0;
};

struct KeyEventData : EventData {
    KeyCode key = 0;          ///< with modifier bits
    std::uint32_t scan = 0;   ///< the layout-independent key code
    bool firstPress = false;  ///< false for auto-repeat
};

struct TextEventData : EventData {
    std::string text; ///< UTF-8
};

struct ModifierEventData : EventData {
    KeyCode modifiers = 0;
    std::uint32_t keyCode = 0; ///< the platform key code of the event
};

struct MarkedTextEventData : EventData {
    std::string text;        ///< UTF-8
    std::int64_t caret = 0;  ///< start plus length of the selected range in the marked text
};

struct KeyCommandEventData : EventData {
    /// 0 left, 1 right, 2 up, 3 down, 4 line start, 5 line end, 8 delete forward, 9 delete backward.
    std::int32_t command = 0;
    bool extendSelection = false;
};

struct CommandEventData : EventData {
    std::int32_t command = 0; ///< a menu item's tag: a four-character code or a number
};

struct MenuEventData : EventData {
    std::int32_t command = 0; ///< -1 when a menu is about to open
    HMenu* menu = nullptr;
};

struct PaintEventData : EventData {
    DeviceContext* context = nullptr;
    double x = 0; ///< the area to redraw, view coordinates, top-left origin
    double y = 0;
    double width = 0;
    double height = 0;
};

struct SizeLimitsEventData : EventData {
    std::uint32_t flags = 0; ///< 1 minimum valid, 2 maximum valid
    std::int32_t minWidth = 0;
    std::int32_t minHeight = 0;
    std::int32_t maxWidth = 0;
    std::int32_t maxHeight = 0;
};

/// A yes/no query: the sender sets the answer to true; a receiver writes false to refuse.
struct QueryEventData : EventData {
    bool answer = true;
};

struct IdealSizeEventData : EventData {
    GP::Point size; ///< (0, 0) on entry
};

struct OpenFileEventData : EventData {
    std::string* path = nullptr; ///< the file-system representation
};

struct OpenURLEventData : EventData {
    std::string url;
};

struct BackingScaleEventData : EventData {
    float scale = 1;
};

} // namespace Qor::UIA
