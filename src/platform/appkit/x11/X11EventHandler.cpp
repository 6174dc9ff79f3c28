#include "platform/appkit/x11/X11EventHandler.h"

#include "platform/appkit/Dispatcher.h"
#include "platform/appkit/KeyboardMapping.h"
#include "platform/appkit/x11/X11EventPort.h"
#include "platform/appkit/x11/X11EventSink.h"
#include "platform/appkit/x11/X11WindowRecord.h"

// X.h defines FocusIn and FocusOut as macros: name our kinds before it comes in.
namespace {
constexpr auto kFocusInEvent = platform::appkit::RawWindowEvent::Kind::FocusIn;
constexpr auto kFocusOutEvent = platform::appkit::RawWindowEvent::Kind::FocusOut;
} // namespace

#include <X11/Xlib.h>

#include <algorithm>
#include <string>

namespace platform::appkit::x11 {
namespace {

using foundation::NSInteger;
using foundation::NSPoint;
using foundation::NSRect;

// The modifier a modifier key adds while it is down.
unsigned modifierOfKey(std::string_view name)
{
    if (name == "LFSH" || name == "RTSH")
        return RawModifier::Shift;
    if (name == "LCTL" || name == "RCTL")
        return RawModifier::Ctrl;
    if (name == "LALT" || name == "RALT")
        return RawModifier::Alt;
    if (name == "LWIN" || name == "RWIN")
        return RawModifier::Super;
    return 0;
}

bool isInput(int type)
{
    return type == KeyPress || type == KeyRelease || type == ButtonPress || type == ButtonRelease ||
           type == MotionNotify || type == EnterNotify || type == LeaveNotify;
}

// Focus changes that only follow a grab or the pointer say nothing about the window.
bool isPassingFocus(const XFocusChangeEvent& e)
{
    return e.mode == NotifyGrab || e.mode == NotifyUngrab || e.detail == NotifyPointer || e.detail == NotifyInferior;
}

} // namespace

X11EventPort::~X11EventPort() = default;

void X11EventHandler::handle(const XEvent& event)
{
    if (X11EventSink* sink = m_port.sinkFor(event.xany.window)) {
        sink->handleEvent(event);
        return;
    }
    if (event.type == MappingNotify) {
        m_port.keyboardMappingChanged(event);
        return;
    }
    if (m_port.keyLayoutEvent(event))
        return;
    if (m_port.isModal() && isInput(event.type))
        return; // a modal alert is up: only it takes input
    NSInteger number = 0;
    X11WindowRecord* window = m_port.findWindow(event.xany.window, number);
    if (!window)
        return;
    const tTarget target{number, *window};
    switch (event.type) {
    case Expose:
        onExpose(event, target);
        break;
    case ButtonPress:
    case ButtonRelease:
        onButton(event, target);
        break;
    case MotionNotify:
        onMotion(event, target);
        break;
    case EnterNotify:
        onEnter(event, target);
        break;
    case LeaveNotify:
        onLeave(event, target);
        break;
    case KeyPress:
    case KeyRelease:
        onKey(event);
        break;
    case FocusIn:
        onFocusIn(event, target);
        break;
    case FocusOut:
        onFocusOut(event, target);
        break;
    case ConfigureNotify:
        onConfigure(event, target);
        break;
    case ClientMessage:
        onClientMessage(event, target);
        break;
    case MapNotify:
        onMap(target);
        break;
    case DestroyNotify:
        onDestroy(event, target);
        break;
    default:
        break;
    }
}

void X11EventHandler::forget(NSInteger number)
{
    if (m_focusWanted == number)
        m_focusWanted = 0;
}

NSPoint X11EventHandler::contentPoint(const X11WindowRecord& window, int x, int y) const
{
    const double s = m_port.scale();
    return NSPoint{x / s, (double(y) - window.strip) / s};
}

unsigned X11EventHandler::pointerModifiers(unsigned state) const
{
    unsigned raw = 0;
    if (state & ShiftMask)
        raw |= RawModifier::Shift;
    if (state & LockMask)
        raw |= RawModifier::CapsLock;
    if (state & ControlMask)
        raw |= RawModifier::Ctrl;
    if (state & Mod1Mask)
        raw |= RawModifier::Alt;
    if (state & Mod4Mask)
        raw |= RawModifier::Super;
    return raw;
}

void X11EventHandler::onExpose(const XEvent& event, tTarget target)
{
    const XExposeEvent& e = event.xexpose;
    const X11WindowRecord& w = target.window;
    // Only what lies inside the window is drawn again, whatever rectangle the event names.
    const long left = std::max(long(e.x), 0L), top = std::max(long(e.y), 0L);
    const long right = std::min(long(e.x) + e.width, long(w.width));
    const long bottom = std::min(long(e.y) + e.height, long(w.height));
    if (right <= left || bottom <= top)
        return;
    if (top < w.strip)
        m_port.paintStrip(target.window);
    m_port.putContent(target.number, w, int(left), int(top) - w.strip, int(right - left), int(bottom - top));
}

void X11EventHandler::onButton(const XEvent& event, tTarget target)
{
    const XButtonEvent& e = event.xbutton;
    const X11WindowRecord& w = target.window;
    const bool press = event.type == ButtonPress;
    if (e.button > 255)
        return; // no button the protocol can name
    if (e.button >= 4 && e.button <= 7) {
        if (press) {
            const double dy = e.button == 4 ? 1 : e.button == 5 ? -1 : 0;
            const double dx = e.button == 6 ? 1 : e.button == 7 ? -1 : 0;
            m_port.deliver(
                RawScrollEvent{target.number, contentPoint(w, e.x, e.y), dx, dy, false, pointerModifiers(e.state)});
        }
        return;
    }
    if (press && e.y < w.strip) {
        if (e.button == Button1)
            m_port.pressOnStrip(w.xid, e.x);
        return;
    }
    // Left, right, middle, then the others (side buttons 8 and 9 become 3 and 4).
    const int button = e.button == Button1 ? 0 : e.button == Button3 ? 1 : e.button == Button2 ? 2 : int(e.button) - 5;
    m_port.deliver(RawPointerEvent{press ? RawPointerEvent::Kind::Press : RawPointerEvent::Kind::Release,
                                   target.number, contentPoint(w, e.x, e.y), button, pointerModifiers(e.state)});
}

void X11EventHandler::pointerAt(tTarget target, int x, int y, unsigned state)
{
    const bool buttons = (state & (Button1Mask | Button2Mask | Button3Mask)) != 0;
    if (y < target.window.strip && !buttons)
        m_port.deliver(RawPointerEvent{RawPointerEvent::Kind::Leave, target.number, {}, 0, pointerModifiers(state)});
    else
        m_port.deliver(RawPointerEvent{RawPointerEvent::Kind::Move, target.number, contentPoint(target.window, x, y),
                                       0, pointerModifiers(state)});
}

void X11EventHandler::onMotion(const XEvent& event, tTarget target)
{
    pointerAt(target, event.xmotion.x, event.xmotion.y, event.xmotion.state);
}

void X11EventHandler::onEnter(const XEvent& event, tTarget target)
{
    if (event.xcrossing.mode == NotifyNormal)
        pointerAt(target, event.xcrossing.x, event.xcrossing.y, event.xcrossing.state);
}

void X11EventHandler::onLeave(const XEvent& event, tTarget target)
{
    const XCrossingEvent& e = event.xcrossing;
    if (e.mode == NotifyNormal)
        m_port.deliver(RawPointerEvent{RawPointerEvent::Kind::Leave, target.number, contentPoint(target.window, e.x, e.y),
                                       0, pointerModifiers(e.state)});
}

void X11EventHandler::onKey(const XEvent& event)
{
    const XKeyEvent& e = event.xkey;
    const std::string name(m_port.keyName(e.keycode));
    if (name.empty())
        return;
    const bool press = event.type == KeyPress;
    if (press && name == "ESC" && m_port.closeStripList())
        return;
    const bool repeat = press && !m_keysDown.insert(e.keycode).second;
    if (!press)
        m_keysDown.erase(e.keycode);
    // The level modifiers (Mod2, AltGr's Mod5) and the group go along for the keymap.
    unsigned modifiers = pointerModifiers(e.state) | (e.state & (Mod2Mask | Mod5Mask | (3u << 13)));
    if (const unsigned own = modifierOfKey(name))
        modifiers = press ? modifiers | own : modifiers & ~own;
    m_port.deliver(RawKeyEvent{name, press, repeat, modifiers});
}

void X11EventHandler::onFocusIn(const XEvent& event, tTarget target)
{
    if (isPassingFocus(event.xfocus))
        return;
    if (m_focusWanted && m_focusWanted != target.number)
        return; // an old request: the focus is on its way elsewhere
    m_focusWanted = 0;
    m_port.deliver(RawWindowEvent{kFocusInEvent, target.number, {}});
}

void X11EventHandler::onFocusOut(const XEvent& event, tTarget target)
{
    if (isPassingFocus(event.xfocus) || m_port.isModal())
        return;
    m_keysDown.clear();
    m_port.deliver(RawWindowEvent{kFocusOutEvent, target.number, {}});
}

void X11EventHandler::onConfigure(const XEvent& event, tTarget target)
{
    const XConfigureEvent& e = event.xconfigure;
    X11WindowRecord& w = target.window;
    if (e.serial < w.configureSerial)
        return; // from before our last request, which tells its own outcome
    // A real event has the position in the parent; one sent by a client (a window manager
    // after it moved the frame) in the root.
    int rx = e.x, ry = e.y;
    if (!e.send_event && !m_port.rootPosition(w.xid, rx, ry)) {
        rx = e.x;
        ry = e.y;
    }
    // The size is only believed for a window that may change it, and never beyond the
    // screen: anyone may send or cause one, and the backing store would follow it.
    int width = w.width, height = w.height;
    bool askAgain = false;
    if (m_port.isResizable(target.number)) {
        width = std::clamp(e.width, 1, std::max(1, m_port.screenWidth()));
        height = std::clamp(e.height, w.strip + 1, std::max(w.strip + 1, m_port.screenHeight()));
        askAgain = width != e.width || height != e.height;
    } else {
        askAgain = e.width != w.width || e.height != w.height;
    }
    const bool moved = rx != w.x || ry != w.y;
    const bool resized = width != w.width || height != w.height;
    w.x = rx;
    w.y = ry;
    w.width = width;
    w.height = height;
    if (askAgain && !e.send_event)
        m_port.restoreSize(w); // the server has another size: ours again
    if (!moved && !resized)
        return; // what we asked for
    const double s = m_port.scale();
    const double contentHeight = (double(height) - w.strip) / s;
    const NSRect content{{rx / s, m_port.flipHeight() - (double(ry) + height) / s}, {width / s, contentHeight}};
    m_port.deliver(
        RawWindowEvent{resized ? RawWindowEvent::Kind::Resize : RawWindowEvent::Kind::Move, target.number, content});
}

void X11EventHandler::onClientMessage(const XEvent& event, tTarget target)
{
    const XClientMessageEvent& e = event.xclient;
    if (e.message_type == m_port.wmProtocolsAtom() && Atom(e.data.l[0]) == m_port.wmDeleteAtom())
        m_port.deliver(RawWindowEvent{RawWindowEvent::Kind::CloseRequest, target.number, {}});
}

void X11EventHandler::onMap(tTarget target)
{
    if (m_focusWanted == target.number && !m_port.isModal())
        m_port.focus(target.window.xid);
}

void X11EventHandler::onDestroy(const XEvent& event, tTarget target)
{
    // Someone else destroyed it (xdotool's windowclose does): the window is gone for the
    // user, so it closes, without the question a close request may ask. Nothing of the
    // record is touched after the close, which may free it.
    if (event.xdestroywindow.window != target.window.xid)
        return;
    target.window.xid = 0;
    m_port.stripWindowGone(target.number);
    m_port.windowGone(target.number);
}

} // namespace platform::appkit::x11
