#pragma once

#include "platform/appkit/Dispatcher.h"

#include <string_view>

union _XEvent;

namespace platform::appkit::x11 {

class X11EventSink;
struct X11WindowRecord;

/// What the X11 event handlers need from the rest of the backend: its windows, the requests
/// they make to the X server and the dispatcher they feed. The backend implements it over
/// its connection; tests and the fuzzer implement it without one. Main thread.
class X11EventPort {
public:
    virtual ~X11EventPort();

    // --- Windows
    /// The record and number of the window whose X window this is; null when it is none of ours.
    virtual X11WindowRecord* findWindow(unsigned long xid, foundation::NSInteger& number) = 0;
    /// The backend's own window (an alert, a drop-down list) owning this X window, or null.
    virtual X11EventSink* sinkFor(unsigned long xid) = 0;
    /// Whether a modal alert is up (only it takes input then).
    [[nodiscard]] virtual bool isModal() const = 0;
    /// Whether the window may change its size (a fixed window keeps the one it asked for).
    [[nodiscard]] virtual bool isResizable(foundation::NSInteger number) const = 0;
    /// Pixels per point.
    [[nodiscard]] virtual double scale() const = 0;
    /// The first display's top in the window system's coordinates: where y flips.
    [[nodiscard]] virtual double flipHeight() const = 0;
    /// The screen in pixels: no window is believed to be larger.
    [[nodiscard]] virtual int screenWidth() const = 0;
    [[nodiscard]] virtual int screenHeight() const = 0;
    /// The XKB name of a key code ("AC01"); empty when it has none.
    [[nodiscard]] virtual std::string_view keyName(unsigned keycode) const = 0;
    virtual void keyboardMappingChanged(const _XEvent& event) = 0;
    /// The keymap's own news (XKB's new keyboard or map); true when it was one.
    virtual bool keyLayoutEvent(const _XEvent& event) = 0;
    /// The atoms of the window manager's delete request.
    [[nodiscard]] virtual unsigned long wmProtocolsAtom() const = 0;
    [[nodiscard]] virtual unsigned long wmDeleteAtom() const = 0;

    // --- Requests to the X server
    /// Copies the window's backing store, the rectangle given in content pixels, to the X window.
    virtual void putContent(foundation::NSInteger number, const X11WindowRecord& window, int x, int y, int width,
                            int height) = 0;
    virtual void paintStrip(X11WindowRecord& window) = 0;
    /// A press at x on the strip of this X window.
    virtual void pressOnStrip(unsigned long xid, int x) = 0;
    /// Closes the strip's open drop-down list; false when none was open.
    virtual bool closeStripList() = 0;
    /// The window lost its X window: the strip forgets it.
    virtual void stripWindowGone(foundation::NSInteger number) = 0;
    virtual void focus(unsigned long xid) = 0;
    /// The root position of the X window's top-left pixel; false when the server cannot say.
    virtual bool rootPosition(unsigned long xid, int& x, int& y) = 0;
    /// Asks the X server for the window's size as the record has it (someone else changed it).
    virtual void restoreSize(X11WindowRecord& window) = 0;

    // --- The rest of the program
    virtual void deliver(const RawPointerEvent& event) = 0;
    virtual void deliver(const RawScrollEvent& event) = 0;
    virtual void deliver(const RawKeyEvent& event) = 0;
    virtual void deliver(const RawWindowEvent& event) = 0;
    /// The X window was destroyed by someone else: the window closes. May free the record.
    virtual void windowGone(foundation::NSInteger number) = 0;
};

} // namespace platform::appkit::x11
