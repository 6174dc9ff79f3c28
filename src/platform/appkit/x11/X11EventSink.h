#pragma once

union _XEvent;

namespace platform::appkit::x11 {

/// A window the backend shows of its own (a drop-down menu, an alert): the backend hands it
/// the events of the X windows it owns.
class X11EventSink {
public:
    virtual ~X11EventSink();
    [[nodiscard]] virtual bool ownsWindow(unsigned long window) const = 0;
    virtual void handleEvent(const _XEvent& event) = 0;
};

} // namespace platform::appkit::x11
