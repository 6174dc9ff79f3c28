/*
 * Runs the application's windows on an X server. Each window gets one X window, sized and placed
 * from the window system's bottom-left geometry, with a menu-strip band added above the content of
 * the main window. Backing-store pixels go out through the image writer. X events go through the
 * event handler, which calls back into the port methods further down. All of this shares the
 * window records keyed by window number, the strip's current window and the lost-connection flag.
 * A lost connection is only flagged inside Xlib; the cleanup happens on a later run-loop pass
 * through processEvents.
 */
#include "platform/appkit/x11/X11Backend.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Dispatcher.h"
#include "platform/appkit/KeyboardMapping.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/WindowRegistry.h"
#include "platform/appkit/x11/MenuStrip.h"
#include "platform/appkit/x11/X11EventHandler.h"
#include "platform/appkit/x11/X11AlertBackend.h"
#include "platform/appkit/x11/X11EventSink.h"
#include "platform/appkit/x11/X11ImageWriter.h"
#include "platform/appkit/x11/X11KeyLayout.h"
#include "platform/appkit/x11/X11KeyNames.h"
#include "platform/cf/RunLoop.h"
#include "platform/coregraphics/Displays.h"
#include "platform/keyboard/KeyLayout.h"
#include "platform/objc/NSObject.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <poll.h>

// X.h names a constant like our cursor record.
#undef CursorShape

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <utility>

// The running program's short name from the C library; it becomes the application name on the
// strip and the class hint of each window.
extern char* program_invocation_short_name;

namespace platform::appkit::x11 {
namespace {

using foundation::NSInteger;
using foundation::NSPoint;
using foundation::NSRect;

// A request on a window that someone else destroyed (or that is not viewable yet) must not
// end the program: Xlib's default handler exits.
int ignoreError(Display*, XErrorEvent*)
{
    // Returning 0 drops the error report, so the failed request simply has no effect.
    return 0;
}

// Nor may a broken connection: Xlib's default handler for it exits, and with it would go
// the static objects under a running update. Each connection says what follows.
int ignoreIOError(Display*)
{
    // After this returns, Xlib goes on to the exit handler the constructor installs
    // (onIOErrorExit) instead of ending the process.
    return 0;
}

// Every content window selects these events; StructureNotifyMask brings configure, map and unmap
// notifications, and FocusChangeMask brings focus in and out.
constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask |
                            StructureNotifyMask;

// The first display's top in the window system's coordinates: where y flips.
double firstDisplayTop()
{
    const auto displays = cg::activeDisplays();
    // With no displays the flip line is 0, so window-system y values are simply negated.
    if (displays.empty())
        return 0;
    // Example: a first display at origin (0, 0) and 1920 by 1080 gives 1080.
    return displays.front().frame.origin.y + displays.front().frame.size.height;
}

unsigned fontCursorFor(const std::string& name)
{
    // Built once on first use; names that are not listed fall back to the left pointer below.
    static const std::map<std::string, unsigned> s_shapes{
        {"arrow", XC_left_ptr},
        {"IBeam", XC_xterm},
        {"crosshair", XC_crosshair},
        {"pointingHand", XC_hand2},
        {"openHand", XC_hand1},
        {"closedHand", XC_fleur},
        {"resizeUpDown", XC_sb_v_double_arrow},
        {"resizeLeftRight", XC_sb_h_double_arrow},
        {"resizeUp", XC_top_side},
        {"operationNotAllowed", XC_X_cursor},
        {"dragCopy", XC_plus},
        {"dragLink", XC_hand2},
    };
    auto it = s_shapes.find(name);
    // Example: "IBeam" gives XC_xterm, and an unknown "resizeDown" gives XC_left_ptr.
    return it == s_shapes.end() ? XC_left_ptr : it->second;
}

} // namespace

std::unique_ptr<X11Backend> X11Backend::connect(const char* displayName)
{
    // A null name makes Xlib use the DISPLAY environment variable.
    Display* display = XOpenDisplay(displayName);
    if (!display)
        return nullptr;
    // These handlers are process-wide in Xlib; they are installed only once a connection has
    // succeeded.
    XSetErrorHandler(&ignoreError);
    XSetIOErrorHandler(&ignoreIOError);
    return std::unique_ptr<X11Backend>(new X11Backend(display));
}

void X11Backend::registerBackend()
{
    // The factory runs only when "x11" is chosen; a failed connection returns null and leaves the
    // alerts as they were.
    registerDisplayBackend("x11", []() -> std::unique_ptr<DisplayBackend> {
        std::unique_ptr<X11Backend> backend = connect();
        if (backend) {
            // The X11 alerts are installed only alongside a working connection.
            setAlertBackend(std::make_unique<X11AlertBackend>());
            backend->installServerKeymap();
        }
        return backend;
    });
}

X11Backend* X11Backend::installed()
{
    // Null when no backend is installed or when the installed one is of another kind.
    return dynamic_cast<X11Backend*>(displayBackend());
}

// Members start in declaration order; the handler reaches the backend only through its private
// X11EventPort base.
X11Backend::X11Backend(_XDisplay* display)
    : m_display(display), m_screen(DefaultScreen(display)), m_pKeyNames(std::make_unique<X11KeyNames>(display)),
      m_pKeyLayout(std::make_shared<X11KeyLayout>(display)),
      m_pWriter(std::make_unique<X11ImageWriter>(display, DefaultScreen(display))),
      m_pHandler(std::make_unique<X11EventHandler>(static_cast<X11EventPort&>(*this)))
{
    // Registered first, so that a break during any later setup step only sets m_bLost.
    XSetIOErrorExitHandler(display, &X11Backend::onIOErrorExit, this);
    m_pStrip = std::make_unique<MenuStrip>(*this);
    m_pStrip->setApplicationName(program_invocation_short_name ? program_invocation_short_name : "");
    m_wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    m_wmDelete = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Bool supported = False;
    // Asks the server not to send fake releases between repeated key presses; the result in
    // supported is not checked.
    XkbSetDetectableAutoRepeat(display, True, &supported);

    // The X screen is the one display, in points of one pixel.
    const double w = DisplayWidth(display, m_screen), h = DisplayHeight(display, m_screen);
    cg::DisplayDescription screen;
    // The single display gets id 1 and its size in pixels; its backing scale is left as
    // constructed, and scale() raises anything below 1 to 1.
    screen.id = 1;
    screen.frame = {{0, 0}, {w, h}};
    screen.visibleFrame = screen.frame;
    cg::setActiveDisplays({screen});

    // Blank cursor: a 1 x 1 pixmap with nothing set.
    const ::Window root = RootWindow(display, m_screen);
    // A 1 by 1 pixmap of depth 1 serves as both the cursor's source and its mask; it is freed at
    // once because the cursor no longer needs it.
    const Pixmap empty = XCreatePixmap(display, root, 1, 1, 1);
    XColor black{};
    m_blankCursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
    // The arrow stays the shown cursor until setCursor replaces it.
    m_cursor = XCreateFontCursor(display, XC_left_ptr);

    cf::RunLoop& loop = cf::RunLoop::main();
    // The connection's descriptor is watched in the common modes, so the modal-panel loop of an
    // alert also handles X events.
    m_source = loop.addFdSource(ConnectionNumber(display), POLLIN, [this](short) { processEvents(); },
                                cf::kCommonModes);
    // Events Xlib read while waiting for a reply sit in its queue and wake no poll.
    m_observer = loop.addBeforeWaitObserver(
        [this] {
            // Strip changes made during this pass are applied before sleeping, without a repaint
            // when nothing moved.
            updateMenuStrip(false);
            XFlush(m_display);
            // A lost connection also posts a pass, so that processEvents reaches giveUpConnection
            // even though the descriptor never fires again.
            if (m_bLost || XEventsQueued(m_display, QueuedAlready) > 0)
                cf::RunLoop::main().post([this] { processEvents(); }, cf::kCommonModes);
        },
        cf::kCommonModes);
}

X11Backend::~X11Backend()
{
    // The keyboard mapper and layout source are reset only when this backend installed them.
    if (m_bKeymapInstalled) {
        setKeyboardMapper(nullptr);
        keyboard::setKeyLayoutSource({});
    }
    cf::RunLoop& loop = cf::RunLoop::main();
    if (m_source)
        loop.removeFdSource(m_source);
    if (m_observer)
        loop.removeObserver(m_observer);
    // The strip goes while the connection it draws on is still open.
    m_pStrip.reset();
    // After a loss every xid is already 0 and the server is gone, so nothing is destroyed.
    for (auto& [number, w] : m_windows)
        if (w.xid && !m_bLost)
            XDestroyWindow(m_display, w.xid);
    XFreeCursor(m_display, m_blankCursor);
    XFreeCursor(m_display, m_cursor);
    m_pWriter.reset(); // its GC belongs to the connection
    // Closed last, after every cursor, window and GC that belongs to it.
    XCloseDisplay(m_display);
}

void X11Backend::installServerKeymap()
{
    // Without a server keymap m_bKeymapInstalled stays false, and the destructor leaves the mapper
    // alone.
    if (!m_pKeyLayout->hasKeymap())
        return; // the user's default layout stays
    setKeyboardMapper(std::make_unique<LayoutKeyboardMapper>(m_pKeyLayout));
    // The source holds only a weak reference, so once the layout has no owner it yields null
    // instead of keeping the layout alive.
    keyboard::setKeyLayoutSource([layout = std::weak_ptr<X11KeyLayout>(m_pKeyLayout)] {
        const auto current = layout.lock();
        return current ? current->snapshot() : nullptr;
    });
    m_bKeymapInstalled = true;
}

double X11Backend::scale() const
{
    const auto displays = cg::activeDisplays();
    // Example: a backing scale of 2 gives 2, and 0.5 or no display at all gives 1.
    return displays.empty() ? 1.0 : std::max(1.0, displays.front().backingScale);
}

void X11Backend::setApplicationName(std::string name)
{
    m_pStrip->setApplicationName(std::move(name));
    updateMenuStrip();
}

unsigned long X11Backend::xWindow(NSInteger number) const
{
    auto it = m_windows.find(number);
    // An unknown number, or a window made after the loss, gives 0.
    return it == m_windows.end() ? 0 : it->second.xid;
}

int X11Backend::stripHeight(NSInteger number) const
{
    auto it = m_windows.find(number);
    return it == m_windows.end() ? 0 : it->second.strip;
}

void X11Backend::addSink(X11EventSink* sink)
{
    m_sinks.push_back(sink);
}

void X11Backend::removeSink(X11EventSink* sink)
{
    m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), sink), m_sinks.end());
    // Removing the modal sink also ends modality, so input is no longer held for a sink that is
    // gone.
    if (m_pModal == sink)
        m_pModal = nullptr;
}

// --- Windows

void X11Backend::windowCreated(objc::id window, NSInteger number)
{
    // The record is reset even if the number is reused, and the content rectangle is kept even
    // without a connection.
    tWindow& w = m_windows[number];
    w = tWindow{};
    w.content = Window::contentRect(window);
    if (m_bLost)
        return; // a window without pixels
    const tGeometry g = geometryOf(w);
    // Made where and as large as it is to be, so that no window manager ever sees it otherwise.
    XSetWindowAttributes attributes{};
    // With no background the server does not clear exposed areas; Expose repaints them from the
    // backing store.
    attributes.background_pixmap = 0; // nothing: Expose draws from the backing store
    // On a resize the old pixels stay anchored top-left.
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = kEventMask;
    attributes.cursor = m_bCursorHidden ? m_blankCursor : m_cursor;
    w.xid = XCreateWindow(m_display, RootWindow(m_display, m_screen), g.x, g.y, unsigned(g.width),
                          unsigned(g.height), 0, CopyFromParent, InputOutput, CopyFromParent,
                          CWBackPixmap | CWBitGravity | CWEventMask | CWCursor, &attributes);
    // Recording the geometry here makes the place() call below see no change, so it sends no extra
    // move.
    w.x = g.x;
    w.y = g.y;
    w.width = g.width;
    w.height = g.height;
    // With WM_DELETE_WINDOW the window manager's close button sends a client message instead of
    // killing the connection.
    Atom protocols[] = {m_wmDelete};
    XSetWMProtocols(m_display, w.xid, protocols, 1);
    XClassHint hint{program_invocation_short_name, program_invocation_short_name};
    XSetClassHint(m_display, w.xid, &hint);
    // Sets the size hints; the geometry already matches, so no configure request goes out.
    place(number, w);
}

void X11Backend::windowDestroyed(NSInteger number)
{
    auto it = m_windows.find(number);
    if (it == m_windows.end())
        return;
    const unsigned long xid = it->second.xid;
    // The record is erased before the X calls, and the strip and the handler drop any reference to
    // the number.
    m_windows.erase(it);
    if (m_stripWindow == number) {
        m_stripWindow = 0;
        m_pStrip->setWindow(0);
    }
    m_pHandler->forget(number);
    // A window made after the connection was lost has no X window to destroy.
    if (!xid)
        return;
    XDestroyWindow(m_display, xid);
    XFlush(m_display);
}

X11Backend::tGeometry X11Backend::geometryOf(const tWindow& w) const
{
    // Example at scale 1 with a first-display top of 1080: content at (100, 200), 400 by 300, with
    // a 24-pixel strip gives width 400, height 324, x 100 and y 1080 - 500 - 24 = 556. The strip
    // grows the window upward, so the content stays put.
    const double s = scale();
    const NSRect c = w.content;
    tGeometry g;
    // max(1, …) keeps a zero-sized content rectangle from producing an X size of 0.
    g.width = std::max(1, int(std::lround(c.size.width * s)));
    g.height = std::max(1, int(std::lround(c.size.height * s))) + w.strip;
    g.x = int(std::lround(c.origin.x * s));
    g.y = int(std::lround((firstDisplayTop() - (c.origin.y + c.size.height)) * s)) - w.strip;
    return g;
}

void X11Backend::place(NSInteger number, tWindow& w)
{
    if (!w.xid)
        return;
    const auto [x, y, width, height] = geometryOf(w);
    objc::id window = WindowRegistry::instance().windowWithNumber(number);
    XSizeHints* hints = XAllocSizeHints();
    // US and P flags both carry the position and size, so a window manager treats them as
    // requested.
    hints->flags = USPosition | USSize | PPosition | PSize;
    hints->x = x;
    hints->y = y;
    hints->width = width;
    hints->height = height;
    // A non-resizable window is pinned by equal minimum and maximum sizes, strip included.
    if (!(Window::styleMask(window) & WindowStyleMask::Resizable)) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
    }
    XSetWMNormalHints(m_display, w.xid, hints);
    XFree(hints);
    // Only a real change records new geometry or sends a request.
    if (x != w.x || y != w.y || width != w.width || height != w.height) {
        w.x = x;
        w.y = y;
        w.width = width;
        w.height = height;
        // An unmapped window keeps its geometry until it is shown: a window manager answers
        // each request late, and the answers to older ones would read as someone else's resize.
        w.bGeometryPending = !w.bVisible;
        if (w.bVisible) {
            // The serial is taken just before the request, so it is the serial of this move.
            w.configureSerial = NextRequest(m_display);
            XMoveResizeWindow(m_display, w.xid, x, y, unsigned(width), unsigned(height));
        }
    }
}

void X11Backend::windowOrdered(NSInteger number, bool visible)
{
    auto it = m_windows.find(number);
    if (it == m_windows.end())
        return;
    tWindow& w = it->second;
    w.bVisible = visible;
    if (!w.xid)
        return;
    // A shown window gets its strip before the map and a hidden one loses it after, so that it
    // is never resized while mapped: a window manager takes the size it sees at the map and may
    // answer a later one with the old size.
    if (visible) {
        updateMenuStrip(false);
        // Geometry that changed while the window was hidden is applied once, just before the map.
        if (std::exchange(w.bGeometryPending, false)) {
            w.configureSerial = NextRequest(m_display);
            XMoveResizeWindow(m_display, w.xid, w.x, w.y, unsigned(w.width), unsigned(w.height));
        }
        // Mapped and raised in one request.
        XMapRaised(m_display, w.xid);
    } else {
        XUnmapWindow(m_display, w.xid);
        updateMenuStrip(false);
    }
    XFlush(m_display);
}

void X11Backend::windowGeometryChanged(NSInteger number, NSRect contentRect)
{
    auto it = m_windows.find(number);
    if (it == m_windows.end())
        return;
    it->second.content = contentRect;
    // place() sends a request only when the pixel geometry actually changed.
    place(number, it->second);
    XFlush(m_display);
}

void X11Backend::windowTitleChanged(NSInteger number, const std::string& title)
{
    const unsigned long xid = xWindow(number);
    if (!xid)
        return;
    // Sets both the legacy name and the UTF-8 _NET_WM_NAME, for window managers that read either
    // one.
    XStoreName(m_display, xid, title.c_str());
    XChangeProperty(m_display, xid, XInternAtom(m_display, "_NET_WM_NAME", False),
                    XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
}

void X11Backend::windowMadeKey(NSInteger number)
{
    // The wanted focus is recorded even when it cannot be given now.
    m_pHandler->setFocusWanted(number);
    auto it = m_windows.find(number);
    // While an alert is modal the keyboard focus stays on the alert; hidden windows are not
    // focused.
    if (it != m_windows.end() && it->second.bVisible && !m_pModal)
        focusXWindow(it->second.xid);
}

void X11Backend::focusXWindow(unsigned long window)
{
    if (!window || m_bLost)
        return;
    // Without a window manager the focus is given straight away; it reverts to the parent if the
    // window goes.
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XFlush(m_display);
}

void X11Backend::refocusKeyWindow()
{
    // The key window's number may have no X window, and focusXWindow then does nothing.
    const NSInteger key = Window::windowNumber(Application::keyWindow());
    m_pHandler->setFocusWanted(key);
    focusXWindow(xWindow(key));
}

// --- Pixels

void X11Backend::present(NSInteger number, const cg::BackingStore& store, NSRect dirty)
{
    // The strip is settled first, so the strip offset used below is current.
    updateMenuStrip(false);
    auto it = m_windows.find(number);
    if (it == m_windows.end() || !it->second.xid)
        return;
    const double s = scale();
    // The dirty rectangle grows outward to whole pixels. Example at scale 1, store height 300,
    // dirty (10, 20) 50 by 30: x0 10, x1 60, top 300 - 50 = 250, bottom 280, drawn at (10, 250 +
    // strip).
    const int x0 = int(std::floor(dirty.origin.x * s));
    const int x1 = int(std::ceil((dirty.origin.x + dirty.size.width) * s));
    const int top = store.height() - int(std::ceil((dirty.origin.y + dirty.size.height) * s));
    const int bottom = store.height() - int(std::floor(dirty.origin.y * s));
    m_pWriter->put(it->second.xid, store, x0, top, x1 - x0, bottom - top, x0, top + it->second.strip);
    XFlush(m_display);
}

void X11Backend::presentAll(NSInteger number, tWindow& w)
{
    // The strip is painted first, then the content below it at y = strip.
    if (w.strip)
        paintStrip(w);
    objc::id window = WindowRegistry::instance().windowWithNumber(number);
    if (!window || !w.xid)
        return;
    const cg::BackingStore& store = Window::backingStore(window);
    m_pWriter->put(w.xid, store, 0, 0, store.width(), store.height(), 0, w.strip);
}

void X11Backend::paintStrip(X11WindowRecord& w)
{
    if (!w.xid || !w.strip)
        return;
    cg::BackingStore bar;
    // A fresh store as wide as the X window is painted by the strip and placed at the window's
    // top.
    m_pStrip->paint(bar, w.width);
    m_pWriter->put(w.xid, bar, 0, 0, bar.width(), bar.height(), 0, 0);
}

void X11Backend::updateMenuStrip(bool repaint)
{
    // The strip goes on the main window when it is a visible titled window.
    objc::id main = Application::mainWindow();
    NSInteger target = Window::windowNumber(main);
    auto found = m_windows.find(target);
    // Target 0 means no window carries a strip.
    if (!main || found == m_windows.end() || !found->second.bVisible || !found->second.xid ||
        !(Window::styleMask(main) & WindowStyleMask::Titled))
        target = 0;
    const int height = target ? m_pStrip->height() : 0;
    bool changed = target != m_stripWindow;
    // Every other window loses its strip, and each changed window is placed again.
    for (auto& [number, w] : m_windows) {
        const int want = number == target ? height : 0;
        if (w.strip != want) {
            w.strip = want;
            place(number, w);
            changed = true;
        }
    }
    m_stripWindow = target;
    // Target was found in the map above, so indexing adds no record.
    m_pStrip->setWindow(target ? m_windows[target].xid : 0);
    // When the strip moved, the whole content is redrawn because it shifted by the strip's height;
    // otherwise only the strip is repainted.
    if (target && (changed || repaint)) {
        tWindow& w = m_windows[target];
        if (changed)
            presentAll(target, w); // the content moved down or up
        else
            paintStrip(w);
    }
}

void X11Backend::hideApplication()
{
    // An open menu list is closed before the windows are iconified.
    m_pStrip->close();
    for (auto& [number, w] : m_windows)
        if (w.xid && w.bVisible)
            XIconifyWindow(m_display, w.xid, m_screen);
    XFlush(m_display);
}

// --- Cursors and pointer

void X11Backend::setCursor(const CursorShape& cursor)
{
    if (m_bLost)
        return;
    // The new cursor is created before the old one is freed, so m_cursor always holds a live
    // cursor.
    const ::Cursor next = XCreateFontCursor(m_display, fontCursorFor(cursor.name));
    XFreeCursor(m_display, m_cursor);
    m_cursor = next;
    // While the cursor is hidden the new shape is only stored; setCursorHidden(false) applies it.
    if (m_bCursorHidden)
        return;
    for (auto& [number, w] : m_windows)
        if (w.xid)
            XDefineCursor(m_display, w.xid, m_cursor);
}

void X11Backend::setCursorHidden(bool hidden)
{
    m_bCursorHidden = hidden;
    for (auto& [number, w] : m_windows)
        if (w.xid)
            XDefineCursor(m_display, w.xid, hidden ? m_blankCursor : m_cursor);
}

void X11Backend::warpPointer(cg::CGPoint point)
{
    if (m_bLost)
        return;
    const double s = scale();
    // The point is scaled to pixels and used from the root window's origin without a y flip.
    XWarpPointer(m_display, 0, RootWindow(m_display, m_screen), 0, 0, 0, 0, int(std::lround(point.x * s)),
                 int(std::lround(point.y * s)));
    XFlush(m_display);
}

// --- Input

void X11Backend::processEvents()
{
    // XPending flushes the output buffer and reads what the socket holds; the loop drains the
    // queue or stops at a loss.
    while (!m_bLost && XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        // The loss can be noticed inside XNextEvent; an event read then is not handled.
        if (m_bLost)
            break;
        m_pHandler->handle(event);
    }
    if (m_bLost)
        giveUpConnection();
}

// --- The event handlers' port

X11WindowRecord* X11Backend::findWindow(unsigned long xid, NSInteger& number)
{
    // A zero xid never matches, so records without an X window are never found.
    for (auto& [n, w] : m_windows)
        if (xid && w.xid == xid) {
            number = n;
            return &w;
        }
    return nullptr;
}

X11EventSink* X11Backend::sinkFor(unsigned long xid)
{
    // The first sink that claims the window gets it.
    for (X11EventSink* sink : m_sinks)
        if (sink->ownsWindow(xid))
            return sink;
    return nullptr;
}

bool X11Backend::isResizable(NSInteger number) const
{
    objc::id window = WindowRegistry::instance().windowWithNumber(number);
    return window && (Window::styleMask(window) & WindowStyleMask::Resizable);
}

double X11Backend::flipHeight() const
{
    return firstDisplayTop();
}

int X11Backend::screenWidth() const
{
    return DisplayWidth(m_display, m_screen);
}

int X11Backend::screenHeight() const
{
    return DisplayHeight(m_display, m_screen);
}

std::string_view X11Backend::keyName(unsigned keycode) const
{
    return m_pKeyNames->nameOf(keycode);
}

void X11Backend::keyboardMappingChanged(const XEvent& event)
{
    // A copy carrying this connection updates Xlib's keysym tables, and the key names are rebuilt
    // from them afterwards.
    XMappingEvent mapping = event.xmapping;
    mapping.display = m_display;
    XRefreshKeyboardMapping(&mapping);
    m_pKeyNames = std::make_unique<X11KeyNames>(m_display);
}

bool X11Backend::keyLayoutEvent(const XEvent& event)
{
    // Only events the layout takes rebuild the names; the others stay with the caller.
    if (!m_pKeyLayout->handleEvent(event))
        return false;
    m_pKeyNames = std::make_unique<X11KeyNames>(m_display);
    return true;
}

void X11Backend::putContent(NSInteger number, const X11WindowRecord& window, int x, int y, int width, int height)
{
    // The destination moves down by the strip's height, as in present.
    if (objc::id w = WindowRegistry::instance().windowWithNumber(number))
        m_pWriter->put(window.xid, Window::backingStore(w), x, y, width, height, x, y + window.strip);
}

void X11Backend::pressOnStrip(unsigned long xid, int x)
{
    m_pStrip->pressOnStrip(xid, x);
}

bool X11Backend::closeStripList()
{
    if (!m_pStrip->isOpen())
        return false;
    m_pStrip->close();
    return true;
}

void X11Backend::stripWindowGone(NSInteger number)
{
    if (m_stripWindow != number)
        return;
    m_stripWindow = 0;
    m_pStrip->setWindow(0);
}

bool X11Backend::rootPosition(unsigned long xid, int& x, int& y)
{
    ::Window child = 0;
    // False when the translation fails; the child window found is not used.
    return XTranslateCoordinates(m_display, xid, RootWindow(m_display, m_screen), 0, 0, &x, &y, &child) != 0;
}

void X11Backend::restoreSize(X11WindowRecord& window)
{
    if (!window.xid)
        return;
    // The serial is taken before the request so that it matches the resize.
    window.configureSerial = NextRequest(m_display);
    XResizeWindow(m_display, window.xid, unsigned(window.width), unsigned(window.height));
}

void X11Backend::deliver(const RawPointerEvent& event)
{
    Dispatcher::instance().deliver(event);
}

void X11Backend::deliver(const RawScrollEvent& event)
{
    Dispatcher::instance().deliver(event);
}

void X11Backend::deliver(const RawKeyEvent& event)
{
    Dispatcher::instance().deliver(event);
}

void X11Backend::deliver(const RawWindowEvent& event)
{
    Dispatcher::instance().deliver(event);
}

void X11Backend::windowGone(NSInteger number)
{
    if (objc::id window = WindowRegistry::instance().windowWithNumber(number)) {
        // The pool and the strong reference keep the window alive through its own close.
        objc::AutoreleasePool pool;
        objc::StrongRef keep = objc::StrongRef::retained(window);
        Window::close(window);
    }
}

// --- A lost connection

void X11Backend::onIOErrorExit(Display*, void* self)
{
    // Returning leaves the connection marked broken: every later Xlib call on it returns at
    // once. The rest happens on the run loop, outside whatever Xlib call noticed it.
    auto* backend = static_cast<X11Backend*>(self);
    // Only the flag is set; later Xlib calls on the connection return at once, and
    // giveUpConnection runs from processEvents.
    backend->m_bLost = true;
}

void X11Backend::giveUpConnection()
{
    // Handled only once, however many passes see the flag.
    if (m_bLossHandled)
        return;
    m_bLossHandled = true;
    // The X windows went with the server.
    for (auto& [number, w] : m_windows)
        w.xid = 0;
    m_stripWindow = 0;
    m_pStrip->setWindow(0);
    cf::RunLoop& loop = cf::RunLoop::main();
    // exchange zeroes the ids, so the destructor does not remove the source and observer a second
    // time.
    loop.removeFdSource(std::exchange(m_source, 0));
    loop.removeObserver(std::exchange(m_observer, 0));
    // The application is told last, once the backend's state no longer refers to the server.
    Application::displayConnectionLost();
}

} // namespace platform::appkit::x11
