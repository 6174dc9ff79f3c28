/*
 * Supplies the mouse, keyboard and text-input methods of the view class and installs them in
 * addInputMethods. Mouse handlers record the view and event for a later drag, turn AppKit events
 * into button, move, crossing and wheel records, and fall back to the superclass when the platform
 * part does not handle them. A key-down goes to the window first as a key event. When the window
 * does not handle it, or while text is marked, it goes to interpretKeyEvents, whose insertText,
 * setMarkedText and doCommandBySelector callbacks report through the per-view TextInputState
 * whether the input system consumed the key. The shared drag record is kept here as well.
 */
#include "uia/CocoaViewInput.h"

#include "gp/StringCF.h"
#include "platform/appkit/Array.h"
#include "platform/appkit/AttributedString.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/Screen.h"
#include "platform/appkit/View.h"
#include "platform/coregraphics/Displays.h"
#include "platform/objc/NSObject.h"
#include "uia/CocoaMethods.h"
#include "uia/CocoaWindowImpl.h"
#include "uia/DragDropManager.h"
#include "uia/EventIds.h"
#include "uia/InputState.h"
#include "uia/Keys.h"
#include "uia/TextInputBase.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <utility>

namespace Qor::UIA::COCOA {

namespace appkit = platform::appkit;
namespace objc = platform::objc;
using appkit::Event;
using appkit::EventRecord;
using appkit::EventType;
using platform::foundation::NSPoint;
using platform::foundation::NSRange;
using platform::foundation::NSRect;
using objc::id;
using objc::SEL;

// A single record for the whole process, written on each button and motion event and read by
// beginDrag and the drag-source callbacks.
View::DragViewData& dragViewData()
{
    static View::DragViewData s_data;
    return s_data;
}

void forgetDragView(id view)
{
    View::DragViewData& d = dragViewData();
    // Only the view currently recorded is cleared; a record for another view survives.
    if (d.view != view)
        return;
    objc::release(std::exchange(d.event, nullptr));
    d.view = nullptr;
}

namespace {

// Buttons are bit values; button states are plain values.
enum eMouseButton : std::int32_t { eLeft = 1, eRight = 2, eMiddle = 4 };
enum eMouseButtonState : std::int32_t { eDown = 1, eUp = 2, eDoubleClick = 3 };

objc::Class viewClass()
{
    return View::viewClass();
}

// Window coordinates are converted into the flipped view, giving a top-left origin; fractions are
// truncated.
GP::Point positionOf(id self, const EventRecord& e)
{
    const NSPoint p = appkit::View::convertPointFromView(self, e.locationInWindow, nullptr);
    return {std::int32_t(p.x), std::int32_t(p.y)};
}

KeyCode modifiersOf(const EventRecord& e)
{
    return InputState::modifierKeysFromPlatform(std::uint32_t(e.modifierFlags));
}

// The record keeps the event retained and the view weakly (the view leaves it when freed).
void recordDragView(id self, id event)
{
    View::DragViewData& d = dragViewData();
    const NSPoint p = appkit::View::convertPointFromView(self, Event::record(event).locationInWindow, nullptr);
    // The new event is retained before the old one is released, so recording the same event twice
    // does not free it.
    objc::retain(event);
    objc::release(std::exchange(d.event, event));
    d.view = self;
    d.x = p.x;
    d.y = p.y;
}

void toSuper(id self, SEL cmd, id event)
{
    objc::sendSuper<void>(self, viewClass(), cmd, event);
}

void toNextResponder(id self, SEL cmd, id event)
{
    objc::send<void>(objc::send<id>(self, objc::selector("nextResponder")), cmd, event);
}

// A press (state from the click count) or a release (state eUp) of a button.
void sendButton(id self, SEL cmd, id event, std::int32_t button, bool press)
{
    // The drag record is updated even when the view has no platform part.
    recordDragView(self, event);
    WindowImplBase* impl = View::impl(self);
    if (!impl) {
        toSuper(self, cmd, event);
        return;
    }
    const EventRecord& e = Event::record(event);
    MouseButtonEventData data;
    data.state = eUp;
    if (press) {
        // A press counts as a double click when the same button was pressed last and the click
        // count is even: counts 2 and 4 give eDoubleClick, while 1 and 3 give eDown. The last
        // button is updated on every press.
        data.state = button == impl->getLastMouseButtonDown() && e.clickCount % 2 == 0 ? eDoubleClick : eDown;
        impl->setLastMouseButtonDown(button);
    }
    data.pos = positionOf(self, e);
    data.modifiers = modifiersOf(e);
    // Control+left is the right button, without Control.
    if (button == eLeft && (data.modifiers & kKeyModControl)) {
        button = eRight;
        data.modifiers &= ~kKeyModControl;
    }
    data.button = button;
    // An event the window does not handle goes to the superclass.
    if (!impl->sendEvent(kEventMouseButton, &data, false))
        toSuper(self, cmd, event);
}

void buttonPress(id self, SEL cmd, id event, std::int32_t button)
{
    sendButton(self, cmd, event, button, true);
}

void buttonRelease(id self, SEL cmd, id event, std::int32_t button)
{
    sendButton(self, cmd, event, button, false);
}

void mouseDown(id self, SEL cmd, id event) { buttonPress(self, cmd, event, eLeft); }
void rightMouseDown(id self, SEL cmd, id event) { buttonPress(self, cmd, event, eRight); }
void otherMouseDown(id self, SEL cmd, id event)
{
    // Only button number 2 is reported as the middle button; other extra buttons go to the
    // superclass.
    if (Event::record(event).buttonNumber == 2)
        buttonPress(self, cmd, event, eMiddle);
    else
        toSuper(self, cmd, event);
}
void mouseUp(id self, SEL cmd, id event) { buttonRelease(self, cmd, event, eLeft); }
void rightMouseUp(id self, SEL cmd, id event) { buttonRelease(self, cmd, event, eRight); }
void otherMouseUp(id self, SEL cmd, id event)
{
    if (Event::record(event).buttonNumber == 2)
        buttonRelease(self, cmd, event, eMiddle);
    else
        toSuper(self, cmd, event);
}

void motion(id self, SEL cmd, id event, std::uint32_t id)
{
    WindowImplBase* impl = View::impl(self);
    if (!impl) {
        toSuper(self, cmd, event);
        return;
    }
    recordDragView(self, event);
    const EventRecord& e = Event::record(event);
    // In relative mode, a delta record from CGGetLastMouseDelta is sent first, then the ordinary
    // move or drag record.
    if (impl->isRelativeMouseMode()) {
        std::int32_t dx = 0, dy = 0;
        platform::cg::CGGetLastMouseDelta(&dx, &dy);
        MouseDeltaEventData delta;
        delta.pos = positionOf(self, e);
        delta.modifiers = modifiersOf(e);
        delta.dx = double(dx);
        delta.dy = double(dy);
        impl->sendEvent(kEventMouseDelta, &delta, false);
    }
    MouseEventData data;
    data.pos = positionOf(self, e);
    data.modifiers = modifiersOf(e);
    if (!impl->sendEvent(id, &data, false))
        toSuper(self, cmd, event);
}

void mouseMoved(id self, SEL cmd, id event) { motion(self, cmd, event, kEventMouseMove); }
void mouseDragged(id self, SEL cmd, id event) { motion(self, cmd, event, kEventMouseDrag); }

void crossing(id self, id event, std::uint32_t id)
{
    WindowImplBase* impl = View::impl(self);
    // A drag started here passes over the window without entering or leaving it.
    if (!impl || DragDropManager::isDragInProgress())
        return;
    const EventRecord& e = Event::record(event);
    MouseEventData data;
    data.pos = positionOf(self, e);
    data.modifiers = modifiersOf(e);
    impl->sendEvent(id, &data, false);
}

void mouseEntered(id self, SEL, id event) { crossing(self, event, kEventMouseEnter); }
void mouseExited(id self, SEL, id event) { crossing(self, event, kEventMouseLeave); }

// The wheel factors: fractions of a line per unit of the platform's delta. Doubles: as
// integers they would silence the wheel.
const double s_iCocoaScrollSensX = 0.33333;
const double s_iCocoaScrollSensY = 0.8;

void scrollWheel(id self, SEL, id event)
{
    WindowImplBase* impl = View::impl(self);
    if (!impl)
        return;
    const EventRecord& e = Event::record(event);
    // Precise deltas are scaled by 0.0625, so a precise delta of 16 counts as one unit; otherwise
    // the coarse delta is used as it is.
    const double rawX = e.hasPreciseScrollingDeltas ? e.scrollingDeltaX * 0.0625 : e.deltaX;
    const double rawY = e.hasPreciseScrollingDeltas ? e.scrollingDeltaY * 0.0625 : e.deltaY;
    const double unit = MouseWheelEventData::getDeltaUnit();
    const double dx = unit * s_iCocoaScrollSensX * rawX;
    const double dy = unit * s_iCocoaScrollSensY * rawY;
    // Each axis is sent as its own wheel record, x as axis 0 and y as axis 1, and near-zero values
    // are skipped. With a delta unit of 120, a raw y of 1 gives 120 * 0.8 = 96, and a raw x of 1
    // gives 39.9996, which is sent as 39.
    for (const auto& [delta, axis] : {std::pair{dx, 0}, std::pair{dy, 1}}) {
        if (std::fabs(delta) <= 1e-10)
            continue;
        MouseWheelEventData data;
        data.pos = positionOf(self, e);
        data.modifiers = modifiersOf(e);
        // The conversion truncates toward zero, so a delta smaller than 1 in magnitude is sent as
        // 0.
        data.delta = std::int32_t(delta);
        data.axis = axis;
        impl->sendEvent(kEventMouseWheel, &data, false);
    }
}

// --- Keys

KeyCode convertKeyEventToUIA(const EventRecord& e, std::uint32_t& scan, bool& textCandidate)
{
    // Only one-character events are translated here. For anything else, key and scan stay 0 and
    // textCandidate stays true, leaving the decision to the caller. The result always carries the
    // event's modifier bits.
    KeyCode key = 0;
    scan = 0;
    textCandidate = true;
    if (e.charactersIgnoringModifiers.size() == 1) {
        const char16_t c = e.charactersIgnoringModifiers[0];
        bool done = true;
        // Private-use characters: 0xF700 to 0xF703 map to the four keys from kKeyUp in order, and
        // 0xF704 to 0xF70F to the twelve from kKeyF1 (0xF705 gives kKeyF1 + 1). Single codes name
        // insert, delete, home, end, the page keys and clear; any other code in the range falls
        // through to the lookup below.
        if (c >= 0xF700 && c <= 0xF739) {
            if (c <= 0xF703)
                key = kKeyUp + KeyCode(c - 0xF700);
            else if (c <= 0xF70F)
                key = kKeyF1 + KeyCode(c - 0xF704);
            else if (c == 0xF727)
                key = kKeyInsert;
            else if (c == 0xF728)
                key = kKeyDelete;
            else if (c == 0xF729)
                key = kKeyHome;
            else if (c == 0xF72B)
                key = kKeyEnd;
            else if (c == 0xF72C)
                key = kKeyPageUp;
            else if (c == 0xF72D)
                key = kKeyPageDown;
            else if (c == 0xF739)
                key = kKeyClear;
            else
                done = false;
        } else if (c == 8 || c == 127) {
            key = kKeyBackspace;
        } else if (c == 9 || c == 25) {
            key = kKeyTab;
            // Tab, from 9 or 25, is never a text candidate.
            textCandidate = false;
        } else if (c == 13) {
            key = kKeyReturn;
            // Return is never a text candidate.
            textCandidate = false;
        } else if (c == 27) {
            key = kKeyEscape;
        } else {
            done = false;
        }
        if (done) {
            // For keys found here, the scan code equals the key code.
            scan = key;
        } else {
            // Otherwise the hardware key code is mapped when it is below 256. An ASCII character
            // with no mapping then falls back to its upper-case form, so 'a' gives 'A'.
            if (e.keyCode < 256)
                key = DETAIL::Keys::macOSToUIA(e.keyCode, scan);
            if (key == 0 && c <= 127)
                key = KeyCode(std::toupper(int(c)));
            // A printable character outside the private-use area clears textCandidate.
            if (c >= 32 && (c < 0xF700 || c > 0xF8FF))
                textCandidate = false;
        }
    }
    return key | modifiersOf(e);
}

// Shortcuts act only for the application-target value 1, which nothing in this program sets.
bool shortcutHandling(WindowImplBase*)
{
    return false;
}

// Counts the handleKeyDown calls in progress on a view; the destructor undoes the count on every
// return path.
struct tNesting {
    explicit tNesting(TextInputState& s) : state(s) { ++state.nesting; }
    ~tNesting() { --state.nesting; }
    tNesting(const tNesting&) = delete;
    tNesting& operator=(const tNesting&) = delete;
    TextInputState& state;
};

bool handleKeyDown(id self, id event)
{
    TextInputState* state = textInputState(self);
    // A call made while another handleKeyDown for the same view is running returns false at once.
    if (!state || state->nesting > 0)
        return false;
    tNesting nesting(*state);
    // The event stays retained as the current key event until the next key-down or key-up replaces
    // it, or until dealloc.
    objc::retain(event);
    objc::release(std::exchange(state->currentKeyEvent, event));
    WindowImplBase* impl = View::impl(self);
    if (!impl)
        return false;
    const EventRecord& e = Event::record(event);
    std::uint32_t scan = 0;
    bool textCandidate = true;
    const KeyCode key = convertKeyEventToUIA(e, scan, textCandidate);
    state->keyCode = key;
    // Each key-down starts unhandled: a key the input system leaves alone must not inherit
    // the answer of the key before.
    state->textHandled = false;
    // A key with no key bits, no scan code and no text candidacy goes unhandled.
    if ((key & kKeyMask) == 0 && scan == 0 && !textCandidate)
        return false;
    const TextInputBase* client = impl->getWindow().getTextInputClient();
    // While the text client has marked text, no key-down event is sent, so the composition
    // receives the key through interpretKeyEvents.
    if (!client || client->getMarkedRange().length == 0) {
        KeyEventData data;
        data.key = key;
        data.scan = scan;
        data.firstPress = !e.isARepeat;
        // A window that handles the key-down ends the chain here.
        if (impl->sendEvent(kEventKeyDown, &data, true))
            return true;
    }
    // interpretKeyEvents calls back insertText:, setMarkedText: or doCommandBySelector:, and these
    // set textHandled.
    objc::send<void>(self, objc::selector("interpretKeyEvents:"), event);
    // The input system may have ended the window.
    if (state->textHandled)
        return true;
    return shortcutHandling(View::impl(self));
}

bool handleKeyUp(id self, id event)
{
    if (TextInputState* state = textInputState(self)) {
        // A key-up ends the key-down state: the event is released, and the key code and flag are
        // reset.
        objc::release(std::exchange(state->currentKeyEvent, nullptr));
        state->keyCode = 0;
        state->textHandled = false;
    }
    WindowImplBase* impl = View::impl(self);
    if (!impl)
        return false;
    const EventRecord& e = Event::record(event);
    std::uint32_t scan = 0;
    bool textCandidate = true;
    KeyCode key = convertKeyEventToUIA(e, scan, textCandidate);
    // When the translation yields no key bits and no scan code, the hardware key code is tried
    // once more; a key-up with neither is left unhandled.
    if ((key & kKeyMask) == 0 && scan == 0) {
        if (e.keyCode < 256)
            key = DETAIL::Keys::macOSToUIA(e.keyCode, scan);
        if (key == 0 && scan == 0)
            return false;
    }
    KeyEventData data;
    data.key = key;
    data.scan = scan;
    return impl->sendEvent(kEventKeyUp, &data, true);
}

void sendModifiers(WindowImplBase* impl, const EventRecord& e)
{
    ModifierEventData data;
    data.modifiers = modifiersOf(e);
    data.keyCode = e.keyCode;
    impl->sendEvent(kEventModifierKeys, &data, true);
}

void keyDown(id self, SEL cmd, id event)
{
    if (!handleKeyDown(self, event))
        toNextResponder(self, cmd, event);
}

void keyUp(id self, SEL cmd, id event)
{
    if (!handleKeyUp(self, event))
        toNextResponder(self, cmd, event);
}

void flagsChanged(id self, SEL cmd, id event)
{
    if (WindowImplBase* impl = View::impl(self))
        sendModifiers(impl, Event::record(event));
    // Modifier changes are always passed on as well, whether or not a platform part exists.
    toNextResponder(self, cmd, event);
}

bool performKeyEquivalent(id self, SEL, id event)
{
    WindowImplBase* impl = View::impl(self);
    if (!impl)
        return false;
    const EventRecord& e = Event::record(event);
    // Key equivalents reuse the key handlers; a modifier change is reported but never claimed.
    switch (e.type) {
    case EventType::KeyDown:
        return handleKeyDown(self, event);
    case EventType::KeyUp:
        return handleKeyUp(self, event);
    case EventType::FlagsChanged:
        sendModifiers(impl, e);
        return false;
    default:
        return false;
    }
}

// --- Text-input client

std::string utf8Of(platform::cf::CFStringRef text)
{
    std::string out = GP::StringCF(text).str();
    // Cuts the string at its first NUL byte.
    out.resize(std::strlen(out.c_str()));
    return out;
}

void setTextHandled(id self, bool handled)
{
    if (TextInputState* state = textInputState(self))
        state->textHandled = handled;
}

void insertText(id self, SEL, platform::cf::CFStringRef text, NSRange)
{
    WindowImplBase* impl = View::impl(self);
    if (!impl)
        return;
    TextEventData data;
    data.text = utf8Of(text);
    // Empty insertions are dropped without touching textHandled.
    if (data.text.empty())
        return;
    setTextHandled(self, impl->sendEvent(kEventTextInsert, &data, true));
}

void setMarkedText(id self, SEL, platform::cf::CFStringRef text, NSRange selected, NSRange)
{
    WindowImplBase* impl = View::impl(self);
    if (!impl || !text)
        return;
    MarkedTextEventData data;
    data.text = utf8Of(text);
    // The caret is the end of the selected range within the marked text; a selection of {2, 3}
    // gives 5.
    data.caret = std::int64_t(selected.location + selected.length);
    setTextHandled(self, impl->sendEvent(kEventTextMarked, &data, true));
}

TextInputBase* clientOf(id self)
{
    WindowImplBase* impl = View::impl(self);
    return impl ? impl->getWindow().getTextInputClient() : nullptr;
}

void unmarkText(id self, SEL)
{
    if (TextInputBase* client = clientOf(self))
        client->setMarkedRange({-1, 0});
}

bool hasMarkedText(id self, SEL)
{
    const TextInputBase* client = clientOf(self);
    return client && client->getMarkedRange().length != 0;
}

NSRange rangeOf(const TextInputBase* client, bool marked)
{
    // Without a client, the location is the largest NSUInteger and the length is 0.
    if (!client)
        return {~platform::foundation::NSUInteger(0), 0};
    const TextInputBase::tRange r = marked ? client->getMarkedRange() : client->getSelectedRange();
    // A location of -1 passes through the signed cast and also becomes the largest NSUInteger.
    return {platform::foundation::NSUInteger(std::int64_t(r.location)), platform::foundation::NSUInteger(r.length)};
}

NSRange markedRange(id self, SEL)
{
    return rangeOf(clientOf(self), true);
}

NSRange selectedRange(id self, SEL)
{
    return rangeOf(clientOf(self), false);
}

// Marked text takes no attributes.
id validAttributesForMarkedText(id, SEL)
{
    return appkit::Array::create();
}

// The text is the window's own; the input system is offered none of it.
id attributedSubstringForProposedRange(id, SEL, NSRange, NSRange*)
{
    return appkit::AttributedString::create();
}

platform::foundation::NSUInteger characterIndexForPoint(id, SEL, NSPoint)
{
    // Every point maps to index 0.
    return 0;
}

NSRect firstRectForCharacterRange(id self, SEL, NSRange range, NSRange*)
{
    const TextInputBase* client = clientOf(self);
    if (!client)
        return {};
    const GP::Rect r = client->getFirstRectForRange({std::int32_t(range.location), std::int64_t(range.length)});
    const auto primary = appkit::Screen::primary();
    const NSRect screen = primary ? primary->frame : NSRect{};
    const float top = float(screen.origin.y) + float(screen.size.height);
    // Turns the client's top-down rectangle into the bottom-up coordinates of the primary screen.
    // For a screen of height 900 at y 0, with r.top 100 and r.bottom 120, y = 900 - 20 - 100 =
    // 780.
    const float y = top - float(r.bottom - r.top) - float(r.top);
    return {{double(r.left), double(y)}, {double(r.right - r.left), double(r.bottom - r.top)}};
}

const std::map<std::string, KeyCommandEventData>& commands()
{
    static const std::map<std::string, KeyCommandEventData> s_collCommands = [] {
        std::map<std::string, KeyCommandEventData> map;
        // Each row pairs a selector name with a command number and whether the selection is
        // extended; emplace keeps the first row for a repeated name.
        auto row = [&](const char* name, std::int32_t command, bool extend) {
            KeyCommandEventData data;
            data.command = command;
            data.extendSelection = extend;
            map.emplace(name, data);
        };
        row("moveLeft:", 0, false);
        row("moveLeftAndModifySelection:", 0, true);
        row("moveRight:", 1, false);
        row("moveRightAndModifySelection:", 1, true);
        row("moveUp:", 2, false);
        row("moveUpAndModifySelection:", 2, true);
        row("moveDown:", 3, false);
        row("moveDownAndModifySelection:", 3, true);
        row("moveToLeftEndOfLine:", 4, false);
        row("moveToLeftEndOfLineAndModifySelection:", 4, true);
        row("moveToRightEndOfLine:", 5, false);
        row("moveToRightEndOfLineAndModifySelection:", 5, true);
        row("deleteForward:", 8, false);
        row("deleteBackward:", 9, false);
        return map;
    }();
    return s_collCommands;
}

void doCommandBySelector(id self, SEL, SEL command)
{
    WindowImplBase* impl = View::impl(self);
    if (impl && impl->getWindow().getTextInputClient()) {
        // Looks up the selector by name; selectors not in the table, and commands the window
        // declines, fall through to shortcutHandling.
        auto it = commands().find(objc::selectorName(command));
        if (it != commands().end()) {
            KeyCommandEventData data = it->second;
            if (impl->sendEvent(kEventKeyCommand, &data, true)) {
                setTextHandled(self, true);
                return;
            }
        }
    }
    setTextHandled(self, shortcutHandling(impl));
}

template <typename R, typename... Args>
void install(GP::OBJC::ClassFactory& factory, const char* name, R (*fn)(id, SEL, Args...))
{
    // Inherited selectors are overridden; selectors the lookup does not find are added with an
    // encoding derived from the function type.
    if (!overrideMethod(factory, name, fn))
        addTypedMethod(factory, name, fn);
}

} // namespace

void addInputMethods(GP::OBJC::ClassFactory& factory)
{
    install(factory, "mouseDown:", &mouseDown);
    install(factory, "rightMouseDown:", &rightMouseDown);
    install(factory, "otherMouseDown:", &otherMouseDown);
    install(factory, "mouseUp:", &mouseUp);
    install(factory, "rightMouseUp:", &rightMouseUp);
    install(factory, "otherMouseUp:", &otherMouseUp);
    install(factory, "mouseMoved:", &mouseMoved);
    install(factory, "mouseDragged:", &mouseDragged);
    // Right and other drags share mouseDragged, so their records do not name the button.
    install(factory, "rightMouseDragged:", &mouseDragged);
    install(factory, "otherMouseDragged:", &mouseDragged);
    install(factory, "mouseEntered:", &mouseEntered);
    install(factory, "mouseExited:", &mouseExited);
    install(factory, "scrollWheel:", &scrollWheel);
    install(factory, "keyDown:", &keyDown);
    install(factory, "keyUp:", &keyUp);
    install(factory, "flagsChanged:", &flagsChanged);
    install(factory, "performKeyEquivalent:", &performKeyEquivalent);
    install(factory, "insertText:replacementRange:", &insertText);
    install(factory, "setMarkedText:selectedRange:replacementRange:", &setMarkedText);
    install(factory, "unmarkText", &unmarkText);
    install(factory, "hasMarkedText", &hasMarkedText);
    install(factory, "markedRange", &markedRange);
    install(factory, "selectedRange", &selectedRange);
    install(factory, "validAttributesForMarkedText", &validAttributesForMarkedText);
    install(factory, "attributedSubstringForProposedRange:actualRange:", &attributedSubstringForProposedRange);
    install(factory, "characterIndexForPoint:", &characterIndexForPoint);
    install(factory, "firstRectForCharacterRange:actualRange:", &firstRectForCharacterRange);
    install(factory, "doCommandBySelector:", &doCommandBySelector);
}

} // namespace Qor::UIA::COCOA
