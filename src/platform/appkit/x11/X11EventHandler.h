#pragma once

#include "platform/appkit/Types.h"

#include <set>

union _XEvent;

namespace platform::appkit::x11 {

class X11EventPort;
struct X11WindowRecord;

/// Turns the X events of the backend's windows into the dispatcher's raw input, one handler
/// per kind of event. Every event may come from another client (XSendEvent) with any values:
/// a handler believes only what it can check against the backend's own records. Works on
/// decoded events alone; everything else goes through the port.
class X11EventHandler {
public:
    explicit X11EventHandler(X11EventPort& port) : m_port(port) {}
    X11EventHandler(const X11EventHandler&) = delete;
    X11EventHandler& operator=(const X11EventHandler&) = delete;

    void handle(const _XEvent& event);

    /// The window whose X window should get the keyboard focus next (0: none); focus events
    /// for others are old news until it has it.
    void setFocusWanted(foundation::NSInteger number) { m_focusWanted = number; }
    [[nodiscard]] foundation::NSInteger focusWanted() const { return m_focusWanted; }
    /// The window is gone: nothing waits for it any more.
    void forget(foundation::NSInteger number);

private:
    struct tTarget {
        foundation::NSInteger number = 0;
        X11WindowRecord& window;
    };

    void onExpose(const _XEvent& event, tTarget target);
    void onButton(const _XEvent& event, tTarget target);
    void onMotion(const _XEvent& event, tTarget target);
    void onEnter(const _XEvent& event, tTarget target);
    void onLeave(const _XEvent& event, tTarget target);
    void onKey(const _XEvent& event);
    void onFocusIn(const _XEvent& event, tTarget target);
    void onFocusOut(const _XEvent& event, tTarget target);
    void onConfigure(const _XEvent& event, tTarget target);
    void onClientMessage(const _XEvent& event, tTarget target);
    void onMap(tTarget target);
    void onDestroy(const _XEvent& event, tTarget target);

    /// A pointer position in the window's X pixels as a content point.
    [[nodiscard]] foundation::NSPoint contentPoint(const X11WindowRecord& window, int x, int y) const;
    [[nodiscard]] unsigned pointerModifiers(unsigned state) const;
    /// Move over the strip is a leave of the content, anywhere else a move.
    void pointerAt(tTarget target, int x, int y, unsigned state);

    X11EventPort& m_port;
    std::set<unsigned> m_keysDown;
    foundation::NSInteger m_focusWanted = 0;
};

} // namespace platform::appkit::x11
