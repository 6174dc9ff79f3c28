// The X11 backend's event handlers, fed events as any client of the display may send them,
// without an X server: nothing is believed beyond the screen, nothing drawn outside a window,
// a fixed window never changes its size, and a window freed by its close is not touched.
// Input: records of two bytes (the kind of event, the window it names) and the bytes of the
// event itself, as many as there are (up to one XEvent).
#include "platform/appkit/x11/X11EventHandler.h"
#include "support/FakeX11EventPort.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <X11/Xlib.h>

namespace {

using testing_support::FakeX11EventPort;

constexpr int kKinds[] = {KeyPress,     KeyRelease,    ButtonPress,     ButtonRelease, MotionNotify,
                          EnterNotify,  LeaveNotify,   FocusIn,         FocusOut,      Expose,
                          MapNotify,    UnmapNotify,   ConfigureNotify, DestroyNotify, ClientMessage,
                          MappingNotify, PropertyNotify};
constexpr unsigned long kWindows[] = {0x101, 0x102, 0x103, FakeX11EventPort::kSinkWindow, 0, 0x999};

void check(bool holds)
{
    if (!holds)
        std::abort();
}

// What the handlers asked of the port for one event stays within the windows and the screen.
void checkPort(FakeX11EventPort& port)
{
    for (const FakeX11EventPort::tRect& put : port.puts) {
        const auto* w = port.record(put.number);
        check(w != nullptr);
        check(put.width > 0 && put.height > 0 && put.x >= 0 && put.y >= -w->strip);
        check(put.x + put.width <= w->width && put.y + w->strip + put.height <= w->height);
    }
    for (const platform::appkit::RawWindowEvent& e : port.windowEvents)
        if (e.kind == platform::appkit::RawWindowEvent::Kind::Resize) {
            check(port.isResizable(e.window));
            check(e.rect.size.width <= FakeX11EventPort::kScreenWidth);
            check(e.rect.size.height <= FakeX11EventPort::kScreenHeight);
        }
    for (const FakeX11EventPort::tRect& r : port.restores)
        check(r.width >= 1 && r.height >= 1 && r.width <= FakeX11EventPort::kScreenWidth &&
              r.height <= FakeX11EventPort::kScreenHeight);
    // A fixed window keeps the size it asked for.
    if (const auto* fixed = port.record(1))
        check(fixed->width == 627 && fixed->height == 355);
    port.puts.clear();
    port.windowEvents.clear();
    port.restores.clear();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FakeX11EventPort port;
    port.addWindow(1, 0x101, 627, 355, false, 20);
    port.addWindow(2, 0x102, 400, 300, true);
    port.addWindow(3, 0x103, 200, 150, true, 0, -50, 900);
    platform::appkit::x11::X11EventHandler handler(port);
    while (size >= 2) {
        const std::uint8_t kind = data[0], window = data[1];
        data += 2;
        size -= 2;
        XEvent event;
        std::memset(&event, 0, sizeof event);
        const std::size_t taken = std::min(size, sizeof event);
        std::memcpy(&event, data, taken);
        data += taken;
        size -= taken;
        event.type = kKinds[kind % std::size(kKinds)];
        event.xany.display = nullptr; // never followed: there is no connection
        event.xany.window = kWindows[window % std::size(kWindows)];
        port.setModal(kind & 0x80);
        port.setStripOpen(window & 0x80);
        handler.handle(event);
        checkPort(port);
    }
    return 0;
}
