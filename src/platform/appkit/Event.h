#pragma once

#include "platform/appkit/Types.h"

#include <cstdint>
#include <string>

namespace platform::appkit {

enum class EventType : NSUInteger {
    LeftMouseDown = 1,
    LeftMouseUp = 2,
    RightMouseDown = 3,
    RightMouseUp = 4,
    MouseMoved = 5,
    LeftMouseDragged = 6,
    RightMouseDragged = 7,
    MouseEntered = 8,
    MouseExited = 9,
    KeyDown = 10,
    KeyUp = 11,
    FlagsChanged = 12,
    CursorUpdate = 17,
    ScrollWheel = 22,
    OtherMouseDown = 25,
    OtherMouseUp = 26,
    OtherMouseDragged = 27,
};

/// Modifier bits of an event.
namespace EventModifierFlags {
inline constexpr NSUInteger CapsLock = 1u << 16;
inline constexpr NSUInteger Shift = 1u << 17;
inline constexpr NSUInteger Control = 1u << 18;
inline constexpr NSUInteger Option = 1u << 19;
inline constexpr NSUInteger Command = 1u << 20;
inline constexpr NSUInteger NumericPad = 1u << 21;
inline constexpr NSUInteger Function = 1u << 23;
inline constexpr NSUInteger DeviceIndependentMask = 0xFFFF0000u;
} // namespace EventModifierFlags

/// Function-key characters of key events (UTF-16 units).
namespace FunctionKey {
inline constexpr char16_t Up = 0xF700, Down = 0xF701, Left = 0xF702, Right = 0xF703, F1 = 0xF704;
inline constexpr char16_t Insert = 0xF727, DeleteForward = 0xF728, Home = 0xF729, End = 0xF72B;
inline constexpr char16_t PageUp = 0xF72C, PageDown = 0xF72D, Clear = 0xF739;
} // namespace FunctionKey

/// What an event says. Locations are in the window's coordinates: points, origin at the
/// bottom-left of the content area.
struct EventRecord {
    EventType type = EventType::MouseMoved;
    NSPoint locationInWindow;
    NSInteger windowNumber = 0; ///< 0: no window
    NSUInteger modifierFlags = 0;
    double timestamp = 0; ///< seconds on the process clock
    NSInteger clickCount = 0;
    NSInteger buttonNumber = 0; ///< 0 left, 1 right, 2 middle, ...
    std::u16string characters;
    std::u16string charactersIgnoringModifiers;
    std::uint16_t keyCode = 0; ///< the platform's virtual key code
    bool isARepeat = false;
    double deltaX = 0, deltaY = 0;
    double scrollingDeltaX = 0, scrollingDeltaY = 0;
    bool hasPreciseScrollingDeltas = false;
    objc::id trackingOwner = nullptr; ///< entered/exited/cursor-update: the tracking area's owner (not retained)
    NSInteger trackingNumber = 0;     ///< which tracking area of that owner
};

/// NSEvent: an object of the run-time class "NSEvent" over an EventRecord.
class Event {
public:
    /// A new event, autoreleased into the innermost pool.
    static objc::id create(const EventRecord& record);
    /// The record of an event; an empty record for nil or another object.
    static const EventRecord& record(objc::id event);
    /// The event's window, or nil when it is gone.
    static objc::id window(objc::id event);

    /// The modifier keys held now (class method modifierFlags), as the last input left them;
    /// the same store as keyboard::ModifierFlags::current.
    static NSUInteger currentModifierFlags();
    static void setCurrentModifierFlags(NSUInteger flags);
    /// The mouse buttons held now, bit n for button n (class method pressedMouseButtons).
    static NSUInteger pressedMouseButtons();
    static void setPressedMouseButtons(NSUInteger buttons);
};

} // namespace platform::appkit
