/*
 * Turns raw backend events (pointer, scroll, key, window) into EventRecords, wraps each in an
 * Event and hands it to Application::sendEvent inside its own autorelease pool. Pointer handling
 * keeps state across calls: the window under the pointer, the last location, the mask of pressed
 * buttons, the click history used for click counts, and the last global position used for mouse
 * deltas. After pointer changes, updateTracking walks the window's view tree, compares each
 * tracking area's inside flag with the new location, and sends entered, exited, cursor-update and
 * moved events once the walk is over. Window events call Window and Application methods directly
 * instead of sending events.
 */
#include "platform/appkit/Dispatcher.h"

#include "platform/Clock.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/KeyboardMapping.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/WindowRegistry.h"
#include "platform/coregraphics/AffineTransform.h"
#include "platform/coregraphics/Displays.h"
#include "platform/objc/NSObject.h"

#include <cmath>

namespace platform::appkit {
namespace {

EventType pressType(int button)
{
    // Button 0 is left, 1 is right, and every other number is "other".
    return button == 0 ? EventType::LeftMouseDown : button == 1 ? EventType::RightMouseDown : EventType::OtherMouseDown;
}

EventType releaseType(int button)
{
    return button == 0 ? EventType::LeftMouseUp : button == 1 ? EventType::RightMouseUp : EventType::OtherMouseUp;
}

EventType dragType(NSUInteger buttons)
{
    // Left wins over right, and right over the rest: a mask of 0b110 gives RightMouseDragged.
    if (buttons & 1u)
        return EventType::LeftMouseDragged;
    if (buttons & 2u)
        return EventType::RightMouseDragged;
    return EventType::OtherMouseDragged;
}

int firstButton(NSUInteger buttons)
{
    // Lowest pressed button; a mask of 0b100 gives 2, and an empty mask gives 0.
    for (int b = 0; b < 32; ++b)
        if (buttons & (NSUInteger{1} << b))
            return b;
    return 0;
}

objc::id visibleWindow(NSInteger number)
{
    objc::id window = WindowRegistry::instance().windowWithNumber(number);
    // Events for hidden or unknown windows are dropped by answering nil.
    return Window::isVisible(window) ? window : nullptr;
}

NSPoint toWindowPoint(objc::id window, NSPoint topLeft)
{
    // Raw points have a top-left origin with y going down; window coordinates flip this against
    // the content height. Height 300 and y 20 give 280.
    return {topLeft.x, Window::contentRect(window).size.height - topLeft.y};
}

void send(EventRecord record)
{
    // Each event, and whatever its handling autoreleases, goes when the dispatch ends.
    objc::AutoreleasePool pool;
    Application::sendEvent(Event::create(record));
}

// Every view of the tree, parents first.
template <typename F>
void forEachView(objc::id view, F&& fn)
{
    if (!view)
        return;
    fn(view);
    // The children are copied before recursing.
    const std::vector<objc::id> children = View::subviews(view);
    for (objc::id child : children)
        forEachView(child, fn);
}

bool isShownInWindow(objc::id view)
{
    // A view is shown only when it and every ancestor are not hidden.
    for (objc::id v = view; v; v = View::superview(v))
        if (View::isHidden(v))
            return false;
    return true;
}

// The part of the view not clipped by its ancestors, in window coordinates.
NSRect visibleRectInWindow(objc::id view)
{
    // nullptr as the target converts to window coordinates; each ancestor's bounds then clip the
    // rect.
    NSRect r = View::convertRectToView(view, View::bounds(view), nullptr);
    for (objc::id v = View::superview(view); v; v = View::superview(v))
        r = cg::intersection(r, View::convertRectToView(v, View::bounds(v), nullptr));
    return r;
}

} // namespace

Dispatcher& Dispatcher::instance()
{
    static Dispatcher s_dispatcher;
    return s_dispatcher;
}

double Dispatcher::now() const
{
    // Seconds since the clock's epoch, used as event timestamps and for the double-click interval.
    return std::chrono::duration<double>(clock().now().time_since_epoch()).count();
}

void Dispatcher::deliver(const RawPointerEvent& raw)
{
    // What the handling autoreleases (a window released on close) goes when it is done.
    objc::AutoreleasePool pool;
    // Set before any early return, so the current modifier flags follow even events that are
    // dropped.
    Event::setCurrentModifierFlags(modifierFlagsFromRaw(raw.modifiers));
    objc::id window = visibleWindow(raw.window);
    // On a Leave, or when the pointer turns up in another window, the old window's areas are
    // re-evaluated with leaving set, which marks them all outside and sends their exits.
    if (raw.kind == RawPointerEvent::Kind::Leave || (m_pointerWindow && m_pointerWindow != raw.window)) {
        if (objc::id left = visibleWindow(m_pointerWindow))
            updateTracking(left, m_lastLocation, false, raw.modifiers, true);
        m_pointerWindow = 0;
        if (raw.kind == RawPointerEvent::Kind::Leave)
            return;
    }
    // nil for an unknown or hidden window, which ends the pointer event here.
    if (!window)
        return;
    const NSPoint location = toWindowPoint(window, raw.point);
    // A move to the same point in the same window sends nothing.
    if (raw.kind == RawPointerEvent::Kind::Move && m_pointerWindow == raw.window && location == m_lastLocation)
        return; // no motion
    m_pointerWindow = raw.window;
    m_lastLocation = location;
    // Keeps the window alive through handling, since a handler may close and release it.
    objc::StrongRef keep = objc::StrongRef::retained(window);
    const NSRect content = Window::contentRect(window);
    const NSPoint global{content.origin.x + location.x, content.origin.y + location.y};
    // The first event after a reset only records the position. Later ones report the change with
    // y's sign reversed, against the y-up global position.
    if (m_bHaveGlobal)
        cg::addMouseDelta(global.x - m_lastGlobal.x, m_lastGlobal.y - global.y);
    m_lastGlobal = global;
    m_bHaveGlobal = true;

    EventRecord e;
    e.locationInWindow = location;
    e.windowNumber = raw.window;
    e.modifierFlags = Event::currentModifierFlags();
    e.timestamp = now();
    e.buttonNumber = raw.button;
    switch (raw.kind) {
    case RawPointerEvent::Kind::Press: {
        // A press counts as a repeat only with the same button, the same window, within
        // m_doubleClick of the last press and within m_clickDistance of it. A second press 3
        // points away inside the interval gives clickCount 2; any miss resets it to 1.
        const double dist = std::hypot(location.x - m_lastClick.x, location.y - m_lastClick.y);
        const bool again = raw.button == m_lastButton && raw.window == m_lastWindow &&
                           e.timestamp - m_lastClickTime <= std::chrono::duration<double>(m_doubleClick).count() &&
                           dist <= m_clickDistance;
        m_clickCount = again ? m_clickCount + 1 : 1;
        m_lastButton = raw.button;
        m_lastWindow = raw.window;
        m_lastClick = location;
        m_lastClickTime = e.timestamp;
        m_buttons |= NSUInteger{1} << raw.button;
        Event::setPressedMouseButtons(m_buttons);
        e.type = pressType(raw.button);
        e.clickCount = m_clickCount;
        send(e);
        break;
    }
    case RawPointerEvent::Kind::Release:
        if (!(m_buttons & (NSUInteger{1} << raw.button)))
            return; // a release without its press (the press went elsewhere)
        m_buttons &= ~(NSUInteger{1} << raw.button);
        Event::setPressedMouseButtons(m_buttons);
        e.type = releaseType(raw.button);
        // The release carries the press's click count when it is for the button of the last press.
        e.clickCount = raw.button == m_lastButton ? m_clickCount : 1;
        send(e);
        // Re-evaluated without isMove, so no MouseMoved goes out. Areas that were skipped while
        // the button was down take part again.
        updateTracking(window, location, false, raw.modifiers, false);
        break;
    case RawPointerEvent::Kind::Move:
        // With buttons held, a move becomes a drag event numbered by the lowest pressed button.
        // Tracking then runs with isMove false, so dragging never produces MouseMoved.
        if (m_buttons != 0) {
            e.type = dragType(m_buttons);
            e.buttonNumber = firstButton(m_buttons);
            send(e);
            updateTracking(window, location, false, raw.modifiers, false);
        } else {
            updateTracking(window, location, true, raw.modifiers, false);
        }
        break;
    case RawPointerEvent::Kind::Leave:
        break;
    }
}

void Dispatcher::updateTracking(objc::id window, NSPoint location, bool isMove, unsigned, bool leaving)
{
    struct tPending {
        EventRecord record;
    };
    std::vector<tPending> pending;
    // While dragging, only areas with EnabledDuringMouseDrag are considered.
    const bool dragging = m_buttons != 0;
    forEachView(Window::contentView(window), [&](objc::id view) {
        for (TrackingArea& area : View::trackingAreas(view)) {
            const NSUInteger o = area.options;
            // An area counts when any of its activation options holds: always, app active, window
            // key, or its view first responder.
            const bool active = (o & TrackingOptions::ActiveAlways) ||
                                ((o & TrackingOptions::ActiveInActiveApp) && Application::isActive()) ||
                                ((o & TrackingOptions::ActiveInKeyWindow) && Window::isKeyWindow(window)) ||
                                ((o & TrackingOptions::ActiveWhenFirstResponder) && Window::firstResponder(window) == view);
            if (!active || (dragging && !(o & TrackingOptions::EnabledDuringMouseDrag)))
                continue;
            // InVisibleRect follows the view's visible rect as it now is; otherwise the area's own
            // rect, converted to window coordinates, is clipped to that visible part.
            const NSRect rect = (o & TrackingOptions::InVisibleRect)
                                    ? visibleRectInWindow(view)
                                    : cg::intersection(View::convertRectToView(view, area.rect, nullptr),
                                                       visibleRectInWindow(view));
            // leaving forces every area outside, and so does a hidden view or ancestor.
            const bool inside = !leaving && isShownInWindow(view) && cg::containsPoint(rect, location);
            EventRecord e;
            e.locationInWindow = location;
            e.windowNumber = Window::windowNumber(window);
            e.modifierFlags = Event::currentModifierFlags();
            e.timestamp = now();
            e.trackingOwner = area.owner;
            e.trackingNumber = area.number;
            // Entered, exited and cursor-update events are sent only when the inside flag changes,
            // and cursor updates only on entry. MouseMoved needs an unchanged inside state, a real
            // move and the MouseMoved option.
            if (inside != area.bInside) {
                area.bInside = inside;
                if (o & TrackingOptions::MouseEnteredAndExited) {
                    e.type = inside ? EventType::MouseEntered : EventType::MouseExited;
                    pending.push_back({e});
                }
                if (inside && (o & TrackingOptions::CursorUpdate)) {
                    e.type = EventType::CursorUpdate;
                    pending.push_back({e});
                }
            } else if (inside && isMove && (o & TrackingOptions::MouseMoved)) {
                e.type = EventType::MouseMoved;
                pending.push_back({e});
            }
        }
    });
    // Sent after the walk: a handler may change the view tree.
    for (const tPending& p : pending)
        send(p.record);
}

void Dispatcher::deliver(const RawScrollEvent& raw)
{
    objc::AutoreleasePool pool;
    objc::id window = visibleWindow(raw.window);
    if (!window)
        return;
    // Unlike the pointer path, this comes after the window check, so a scroll over no visible
    // window leaves the modifier flags as they were.
    Event::setCurrentModifierFlags(modifierFlagsFromRaw(raw.modifiers));
    EventRecord e;
    e.type = EventType::ScrollWheel;
    e.locationInWindow = toWindowPoint(window, raw.point);
    e.windowNumber = raw.window;
    e.modifierFlags = Event::currentModifierFlags();
    e.timestamp = now();
    e.hasPreciseScrollingDeltas = raw.bPrecise;
    e.scrollingDeltaX = raw.dx;
    e.scrollingDeltaY = raw.dy;
    // A precise delta is in points; the coarse one in lines of about ten points.
    e.deltaX = raw.bPrecise ? raw.dx / 10 : raw.dx;
    e.deltaY = raw.bPrecise ? raw.dy / 10 : raw.dy;
    send(e);
}

void Dispatcher::deliver(const RawKeyEvent& raw)
{
    objc::AutoreleasePool pool;
    const KeyboardMapper* mapper = keyboardMapper();
    // Without a mapper or a translation, the modifiers are still updated but no event is sent.
    const auto key = mapper ? mapper->translate(raw.keyName, raw.modifiers) : std::nullopt;
    Event::setCurrentModifierFlags(modifierFlagsFromRaw(raw.modifiers));
    if (!key)
        return;
    EventRecord e;
    // Key events are addressed to the application's key window.
    e.windowNumber = Window::windowNumber(Application::keyWindow());
    e.modifierFlags = Event::currentModifierFlags();
    e.timestamp = now();
    e.keyCode = key->keyCode;
    if (key->bModifierKey) {
        e.type = EventType::FlagsChanged;
    } else {
        e.type = raw.bPressed ? EventType::KeyDown : EventType::KeyUp;
        e.characters = key->characters;
        e.charactersIgnoringModifiers = key->charactersIgnoringModifiers;
        e.isARepeat = raw.bRepeat;
        // A single character in AppKit's function-key range of 0xF700 to 0xF8FF also gets the
        // Function modifier.
        if (e.charactersIgnoringModifiers.size() == 1 && e.charactersIgnoringModifiers[0] >= 0xF700 &&
            e.charactersIgnoringModifiers[0] <= 0xF8FF)
            e.modifierFlags |= EventModifierFlags::Function;
    }
    send(e);
}

void Dispatcher::deliver(const RawWindowEvent& raw)
{
    objc::AutoreleasePool pool;
    // Looked up without the visibility check, so hidden windows still get window events.
    objc::id window = WindowRegistry::instance().windowWithNumber(raw.window);
    if (!window)
        return;
    objc::StrongRef keep = objc::StrongRef::retained(window);
    switch (raw.kind) {
    case RawWindowEvent::Kind::CloseRequest:
        // A close request is ignored for a window whose style lacks Closable.
        if (Window::styleMask(window) & WindowStyleMask::Closable)
            Window::performClose(window);
        break;
    case RawWindowEvent::Kind::FocusIn:
        // Focus-in activates the application first, then makes the window key and main.
        Application::activate();
        Window::makeKeyWindow(window);
        Window::makeMainWindow(window);
        break;
    case RawWindowEvent::Kind::FocusOut:
        Window::resignKeyWindow(window);
        // The application deactivates only when no key window remains after the resign.
        if (!Application::keyWindow())
            Application::deactivate();
        break;
    case RawWindowEvent::Kind::Resize: {
        static const objc::SEL s_will = objc::selector("windowWillResize:toSize:");
        // The raw content rect is standardized and turned into a frame. A delegate's
        // windowWillResize:toSize: may replace the size, and the origin moves so the top edge
        // stays: y 100 and height 400 answered with 300 become y 200, keeping the top at 500.
        NSRect frame = Window::frameRectForContentRect(window, cg::standardized(raw.rect));
        const NSRect old = Window::frame(window);
        objc::id delegate = Window::delegate(window);
        if (delegate && objc::respondsTo(delegate, s_will)) {
            const NSSize size = objc::send<NSSize>(delegate, s_will, window, frame.size);
            frame.origin.y += frame.size.height - size.height; // the top edge stays
            frame.size = size;
        }
        // setFrame runs only when the frame actually changes.
        if (frame != old)
            Window::setFrame(window, frame, true);
        break;
    }
    case RawWindowEvent::Kind::Move: {
        const NSRect content = Window::contentRect(window);
        const NSRect frame = Window::frame(window);
        // The raw origin is the content's, so the frame keeps its offset from the content: content
        // at (10,20), frame at (10,0) and a raw origin of (50,70) give a frame origin of (50,50).
        Window::setFrameOrigin(window, {raw.rect.origin.x + frame.origin.x - content.origin.x,
                                        raw.rect.origin.y + frame.origin.y - content.origin.y});
        break;
    }
    }
}

void Dispatcher::resetForTests()
{
    *this = Dispatcher();
    Event::setCurrentModifierFlags(0);
    Event::setPressedMouseButtons(0);
}

} // namespace platform::appkit
