/*
 * Event ids are grouped into ranges of a hundred per kind (mouse, keyboard, command and drag),
 * with application and window ids kept apart. eventCarriesPayload tells whether an id is sent with
 * an EventData record. The ranges let its default branch cover every id from 1000 to 1399 without
 * listing each one.
 */
#pragma once

#include <cstdint>

namespace Qor::UIA {

inline constexpr std::uint32_t kEventTimer = 2;

// Mouse ids run from 1000 to 1099. The First and Last bounds are inclusive and mark the range
// edges of the kinds, and eventCarriesPayload uses the mouse First and drag Last as its span.
inline constexpr std::uint32_t kEventMouseFirst = 1000, kEventMouseLast = 1099;
inline constexpr std::uint32_t kEventMouseButton = 1000;
inline constexpr std::uint32_t kEventMouseDrag = 1001;
inline constexpr std::uint32_t kEventMouseMove = 1002;
inline constexpr std::uint32_t kEventMouseWheel = 1003;
inline constexpr std::uint32_t kEventMouseEnter = 1004;
inline constexpr std::uint32_t kEventMouseLeave = 1005;
inline constexpr std::uint32_t kEventMouseDelta = 1006;

inline constexpr std::uint32_t kEventKeyFirst = 1100, kEventKeyLast = 1199;
inline constexpr std::uint32_t kEventKeyDown = 1100;
inline constexpr std::uint32_t kEventKeyUp = 1101;
inline constexpr std::uint32_t kEventTextInsert = 1102;
inline constexpr std::uint32_t kEventModifierKeys = 1103;
inline constexpr std::uint32_t kEventTextMarked = 1104;
inline constexpr std::uint32_t kEventKeyCommand = 1105;

inline constexpr std::uint32_t kEventCommandFirst = 1200, kEventCommandLast = 1299;
inline constexpr std::uint32_t kEventCommand = 1200;
inline constexpr std::uint32_t kEventCommandUpdate = 1201;
inline constexpr std::uint32_t kEventMenuWillOpen = 1202;

// The drag ids match the payload structs in DragEventData.h. Request and receive carry
// DragEventData subtypes, while leave and finish each carry their own record.
inline constexpr std::uint32_t kEventDragDropFirst = 1300, kEventDragDropLast = 1399;
inline constexpr std::uint32_t kEventDragDropRequest = 1300;
inline constexpr std::uint32_t kEventDragDropReceive = 1301;
inline constexpr std::uint32_t kEventDragDropLeaved = 1303;
inline constexpr std::uint32_t kEventDragDropFinished = 1304;

// Among the application ids, 10002, 10003 and 10006 are sent with a record; 10000, 10001 and 10005
// are sent with none.
inline constexpr std::uint32_t kEventAppActivated = 10000;
inline constexpr std::uint32_t kEventAppDeactivated = 10001;
inline constexpr std::uint32_t kEventAppMayQuit = 10002;
inline constexpr std::uint32_t kEventAppOpenFile = 10003;
inline constexpr std::uint32_t kEventAppDisplaysChanged = 10005;
inline constexpr std::uint32_t kEventAppOpenURL = 10006;

// Among the window ids, only paint, size limits, ideal size, may close and backing scale are sent
// with a record.
inline constexpr std::uint32_t kEventWindowCreated = 1000000;
inline constexpr std::uint32_t kEventWindowDestroyed = 1000001;
inline constexpr std::uint32_t kEventWindowPaint = 1000002;
inline constexpr std::uint32_t kEventWindowSize = 1000003;
inline constexpr std::uint32_t kEventWindowPosition = 1000004;
inline constexpr std::uint32_t kEventWindowBecameMain = 1000005;
inline constexpr std::uint32_t kEventWindowResignedMain = 1000006;
inline constexpr std::uint32_t kEventWindowDeactivate = 1000007;
inline constexpr std::uint32_t kEventWindowBecameKey = 1000008;
inline constexpr std::uint32_t kEventWindowResignedKey = 1000009;
inline constexpr std::uint32_t kEventWindowSizeLimits = 1000010;
inline constexpr std::uint32_t kEventWindowIdealSize = 1000011;
inline constexpr std::uint32_t kEventWindowMayClose = 1000012;
inline constexpr std::uint32_t kEventWindowWillShow = 1000013;
inline constexpr std::uint32_t kEventWindowBackingScale = 1000015;

/// True when the event's receivers read a payload record: such an event is never sent
/// without one. Ids outside the table (an application's own) carry none.
[[nodiscard]] constexpr bool eventCarriesPayload(std::uint32_t id)
{
    // The listed ids are decided explicitly. Any id not named in either group falls to the range
    // check in the default branch.
    switch (id) {
    case kEventAppActivated:
    case kEventAppDeactivated:
    case kEventAppDisplaysChanged:
    case kEventWindowCreated:
    case kEventWindowDestroyed:
    case kEventWindowSize:
    case kEventWindowPosition:
    case kEventWindowBecameMain:
    case kEventWindowResignedMain:
    case kEventWindowDeactivate:
    case kEventWindowBecameKey:
    case kEventWindowResignedKey:
    case kEventWindowWillShow:
        return false;
    case kEventTimer:
    case kEventAppMayQuit:
    case kEventAppOpenFile:
    case kEventAppOpenURL:
    case kEventWindowPaint:
    case kEventWindowSizeLimits:
    case kEventWindowIdealSize:
    case kEventWindowMayClose:
    case kEventWindowBackingScale:
        return true;
    // With the range check, kEventMouseLeave (1005) gives true, 1399 gives true and 1400 gives
    // false. An application's own id outside the table, such as 20000, gives false.
    default:
        // Every mouse, keyboard, command and drag event carries its record.
        return id >= kEventMouseFirst && id <= kEventDragDropLast;
    }
}

} // namespace Qor::UIA
