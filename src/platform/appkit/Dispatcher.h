#pragma once

#include "platform/appkit/Types.h"

#include <chrono>
#include <string>

namespace platform::appkit {

/// Raw pointer input as a display backend sees it: a window by its number and a point in
/// its content, in points with the origin at the top-left (as Linux displays give it).
struct RawPointerEvent {
    enum class Kind : std::uint8_t { Move, Press, Release, Leave };
    Kind kind = Kind::Move;
    NSInteger window = 0;
    NSPoint point;
    int button = 0;          ///< 0 left, 1 right, 2 middle, 3... others
    unsigned modifiers = 0;  ///< RawModifier bits
};

/// A wheel or touchpad scroll; positive dy scrolls up, positive dx left.
struct RawScrollEvent {
    NSInteger window = 0;
    NSPoint point;
    double dx = 0, dy = 0;
    bool bPrecise = false; ///< touchpad points rather than wheel steps
    unsigned modifiers = 0;
};

/// A key by its XKB key name. The modifiers are those held for this key, a modifier key
/// itself included while it is down.
struct RawKeyEvent {
    std::string keyName;
    bool bPressed = true;
    bool bRepeat = false;
    unsigned modifiers = 0;
};

/// What a window manager or the display says about a window.
struct RawWindowEvent {
    enum class Kind : std::uint8_t {
        CloseRequest, ///< the close button or the window manager's delete request
        FocusIn,      ///< the window got the keyboard focus
        FocusOut,
        Resize,       ///< the user resized: `rect` is the new content rectangle (global, bottom-left)
        Move,         ///< the user moved: `rect.origin` is the new content origin
    };
    Kind kind = Kind::CloseRequest;
    NSInteger window = 0;
    NSRect rect;
};

/// The one place that turns raw input into events and hands them to NSApp's sendEvent:.
/// It decides click counts, the current modifiers and buttons, tracking-area enter, exit,
/// moved and cursor-update events, drags, and key translation; NSApp and the windows then
/// route them (key equivalents, hit view, capture, first responder). Every backend feeds
/// it; tests use the headless backend, never the handlers directly. Main thread.
class Dispatcher {
public:
    static Dispatcher& instance();

    void deliver(const RawPointerEvent& raw);
    void deliver(const RawScrollEvent& raw);
    void deliver(const RawKeyEvent& raw);
    void deliver(const RawWindowEvent& raw);

    /// Presses of one button within this interval and distance count up.
    void setDoubleClickInterval(std::chrono::milliseconds interval) { m_doubleClick = interval; }
    void setClickDistance(double points) { m_clickDistance = points; }

    /// For tests: forgets buttons, clicks and the pointer.
    void resetForTests();

private:
    Dispatcher() = default;
    void updateTracking(objc::id window, NSPoint location, bool isMove, unsigned modifiers, bool leaving);
    double now() const;

    std::chrono::milliseconds m_doubleClick{500};
    double m_clickDistance = 4;
    NSUInteger m_buttons = 0;
    int m_lastButton = -1;
    NSInteger m_lastWindow = 0;
    NSPoint m_lastClick;
    double m_lastClickTime = -1e9;
    NSInteger m_clickCount = 0;
    NSInteger m_pointerWindow = 0;
    NSPoint m_lastLocation; ///< in m_pointerWindow's coordinates
    NSPoint m_lastGlobal;
    bool m_bHaveGlobal = false;
};

} // namespace platform::appkit
