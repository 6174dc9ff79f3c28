#include "platform/appkit/x11/X11Backend.h"

#include "platform/appkit/Alert.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Dispatcher.h"
#include "platform/appkit/KeyboardMapping.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/WindowRegistry.h"
#include "platform/appkit/x11/MenuStrip.h"
#include "platform/appkit/x11/X11AlertBackend.h"
#include "platform/appkit/x11/X11EventSink.h"
#include "platform/appkit/x11/X11ImageWriter.h"
#include "platform/appkit/x11/X11KeyLayout.h"
#include "platform/appkit/x11/X11KeyNames.h"
#include "platform/cf/RunLoop.h"
#include "platform/coregraphics/Displays.h"
#include "platform/keyboard/KeyLayout.h"
#include "platform/objc/NSObject.h"

// X.h defines FocusIn and FocusOut as macros: name our kinds before it comes in.
namespace {
constexpr auto kFocusInEvent = platform::appkit::RawWindowEvent::Kind::FocusIn;
constexpr auto kFocusOutEvent = platform::appkit::RawWindowEvent::Kind::FocusOut;
} // namespace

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
    return 0;
}

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            EnterWindowMask | LeaveWindowMask | KeyPressMask | KeyReleaseMask | FocusChangeMask |
                            StructureNotifyMask;

// The first display's top in the window system's coordinates: where y flips.
double flipHeight()
{
    const auto displays = cg::activeDisplays();
    if (displays.empty())
        return 0;
    return displays.front().frame.origin.y + displays.front().frame.size.height;
}

unsigned fontCursorFor(const std::string& name)
{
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
    return it == s_shapes.end() ? XC_left_ptr : it->second;
}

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

} // namespace

std::unique_ptr<X11Backend> X11Backend::connect(const char* displayName)
{
    Display* display = XOpenDisplay(displayName);
    if (!display)
        return nullptr;
    XSetErrorHandler(&ignoreError);
    return std::unique_ptr<X11Backend>(new X11Backend(display));
}

void X11Backend::registerBackend()
{
    registerDisplayBackend("x11", []() -> std::unique_ptr<DisplayBackend> {
        std::unique_ptr<X11Backend> backend = connect();
        if (backend) {
            setAlertBackend(std::make_unique<X11AlertBackend>());
            backend->installServerKeymap();
        }
        return backend;
    });
}

X11Backend* X11Backend::installed()
{
    return dynamic_cast<X11Backend*>(displayBackend());
}

X11Backend::X11Backend(_XDisplay* display)
    : m_display(display), m_screen(DefaultScreen(display)), m_pKeyNames(std::make_unique<X11KeyNames>(display)),
      m_pKeyLayout(std::make_shared<X11KeyLayout>(display)),
      m_pWriter(std::make_unique<X11ImageWriter>(display, DefaultScreen(display)))
{
    m_pStrip = std::make_unique<MenuStrip>(*this);
    m_pStrip->setApplicationName(program_invocation_short_name ? program_invocation_short_name : "");
    m_wmProtocols = XInternAtom(display, "WM_PROTOCOLS", False);
    m_wmDelete = XInternAtom(display, "WM_DELETE_WINDOW", False);
    Bool supported = False;
    XkbSetDetectableAutoRepeat(display, True, &supported);

    // The X screen is the one display, in points of one pixel.
    const double w = DisplayWidth(display, m_screen), h = DisplayHeight(display, m_screen);
    cg::DisplayDescription screen;
    screen.id = 1;
    screen.frame = {{0, 0}, {w, h}};
    screen.visibleFrame = screen.frame;
    cg::setActiveDisplays({screen});

    // Blank cursor: a 1 x 1 pixmap with nothing set.
    const ::Window root = RootWindow(display, m_screen);
    const Pixmap empty = XCreatePixmap(display, root, 1, 1, 1);
    XColor black{};
    m_blankCursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
    m_cursor = XCreateFontCursor(display, XC_left_ptr);

    cf::RunLoop& loop = cf::RunLoop::main();
    m_source = loop.addFdSource(ConnectionNumber(display), POLLIN, [this](short) { processEvents(); },
                                cf::kCommonModes);
    // Events Xlib read while waiting for a reply sit in its queue and wake no poll.
    m_observer = loop.addBeforeWaitObserver(
        [this] {
            updateMenuStrip(false);
            XFlush(m_display);
            if (XEventsQueued(m_display, QueuedAlready) > 0)
                cf::RunLoop::main().post([this] { processEvents(); }, cf::kCommonModes);
        },
        cf::kCommonModes);
}

X11Backend::~X11Backend()
{
    if (m_bKeymapInstalled) {
        setKeyboardMapper(nullptr);
        keyboard::setKeyLayoutSource({});
    }
    cf::RunLoop& loop = cf::RunLoop::main();
    loop.removeFdSource(m_source);
    loop.removeObserver(m_observer);
    m_pStrip.reset();
    for (auto& [number, w] : m_windows)
        if (w.xid)
            XDestroyWindow(m_display, w.xid);
    XFreeCursor(m_display, m_blankCursor);
    XFreeCursor(m_display, m_cursor);
    m_pWriter.reset(); // its GC belongs to the connection
    XCloseDisplay(m_display);
}

void X11Backend::installServerKeymap()
{
    if (!m_pKeyLayout->hasKeymap())
        return; // the user's default layout stays
    setKeyboardMapper(std::make_unique<LayoutKeyboardMapper>(m_pKeyLayout));
    keyboard::setKeyLayoutSource([layout = std::weak_ptr<X11KeyLayout>(m_pKeyLayout)] {
        const auto current = layout.lock();
        return current ? current->snapshot() : nullptr;
    });
    m_bKeymapInstalled = true;
}

double X11Backend::scale() const
{
    const auto displays = cg::activeDisplays();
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
    return it == m_windows.end() ? 0 : it->second.xid;
}

int X11Backend::stripHeight(NSInteger number) const
{
    auto it = m_windows.find(number);
    return it == m_windows.end() ? 0 : it->second.strip;
}

X11Backend::tWindow* X11Backend::findX(unsigned long xid, NSInteger* number)
{
    for (auto& [n, w] : m_windows)
        if (xid && w.xid == xid) {
            *number = n;
            return &w;
        }
    return nullptr;
}

void X11Backend::addSink(X11EventSink* sink)
{
    m_sinks.push_back(sink);
}

void X11Backend::removeSink(X11EventSink* sink)
{
    m_sinks.erase(std::remove(m_sinks.begin(), m_sinks.end(), sink), m_sinks.end());
    if (m_pModal == sink)
        m_pModal = nullptr;
}

// --- Windows

void X11Backend::windowCreated(objc::id, NSInteger number)
{
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = 0; // nothing: Expose draws from the backing store
    attributes.bit_gravity = NorthWestGravity;
    attributes.event_mask = kEventMask;
    attributes.cursor = m_bCursorHidden ? m_blankCursor : m_cursor;
    const ::Window xid =
        XCreateWindow(m_display, RootWindow(m_display, m_screen), 0, 0, 1, 1, 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWBackPixmap | CWBitGravity | CWEventMask | CWCursor, &attributes);
    Atom protocols[] = {m_wmDelete};
    XSetWMProtocols(m_display, xid, protocols, 1);
    XClassHint hint{program_invocation_short_name, program_invocation_short_name};
    XSetClassHint(m_display, xid, &hint);
    tWindow& w = m_windows[number];
    w = tWindow{};
    w.xid = xid;
    w.width = w.height = 1;
}

void X11Backend::windowDestroyed(NSInteger number)
{
    auto it = m_windows.find(number);
    if (it == m_windows.end())
        return;
    const unsigned long xid = it->second.xid;
    m_windows.erase(it);
    if (m_stripWindow == number) {
        m_stripWindow = 0;
        m_pStrip->setWindow(0);
    }
    if (m_focusWanted == number)
        m_focusWanted = 0;
    if (xid)
        XDestroyWindow(m_display, xid);
    XFlush(m_display);
}

void X11Backend::place(NSInteger number, tWindow& w)
{
    const double s = scale();
    const NSRect c = w.content;
    const int width = std::max(1, int(std::lround(c.size.width * s)));
    const int height = std::max(1, int(std::lround(c.size.height * s))) + w.strip;
    const int x = int(std::lround(c.origin.x * s));
    const int y = int(std::lround((flipHeight() - (c.origin.y + c.size.height)) * s)) - w.strip;
    if (!w.xid)
        return;
    objc::id window = WindowRegistry::instance().windowWithNumber(number);
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | USSize | PPosition | PSize;
    hints->x = x;
    hints->y = y;
    hints->width = width;
    hints->height = height;
    if (!(Window::styleMask(window) & WindowStyleMask::Resizable)) {
        hints->flags |= PMinSize | PMaxSize;
        hints->min_width = hints->max_width = width;
        hints->min_height = hints->max_height = height;
    }
    XSetWMNormalHints(m_display, w.xid, hints);
    XFree(hints);
    if (x != w.x || y != w.y || width != w.width || height != w.height) {
        w.x = x;
        w.y = y;
        w.width = width;
        w.height = height;
        XMoveResizeWindow(m_display, w.xid, x, y, unsigned(width), unsigned(height));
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
    if (visible)
        XMapRaised(m_display, w.xid);
    else
        XUnmapWindow(m_display, w.xid);
    updateMenuStrip(false);
    XFlush(m_display);
}

void X11Backend::windowGeometryChanged(NSInteger number, NSRect contentRect)
{
    auto it = m_windows.find(number);
    if (it == m_windows.end())
        return;
    it->second.content = contentRect;
    place(number, it->second);
    XFlush(m_display);
}

void X11Backend::windowTitleChanged(NSInteger number, const std::string& title)
{
    const unsigned long xid = xWindow(number);
    if (!xid)
        return;
    XStoreName(m_display, xid, title.c_str());
    XChangeProperty(m_display, xid, XInternAtom(m_display, "_NET_WM_NAME", False),
                    XInternAtom(m_display, "UTF8_STRING", False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), int(title.size()));
}

void X11Backend::windowMadeKey(NSInteger number)
{
    m_focusWanted = number;
    auto it = m_windows.find(number);
    if (it != m_windows.end() && it->second.bVisible && !m_pModal)
        focusXWindow(it->second.xid);
}

void X11Backend::focusXWindow(unsigned long window)
{
    if (!window)
        return;
    XSetInputFocus(m_display, window, RevertToParent, CurrentTime);
    XFlush(m_display);
}

void X11Backend::refocusKeyWindow()
{
    const NSInteger key = Window::windowNumber(Application::keyWindow());
    m_focusWanted = key;
    focusXWindow(xWindow(key));
}

// --- Pixels

void X11Backend::present(NSInteger number, const cg::BackingStore& store, NSRect dirty)
{
    updateMenuStrip(false);
    auto it = m_windows.find(number);
    if (it == m_windows.end() || !it->second.xid)
        return;
    const double s = scale();
    const int x0 = int(std::floor(dirty.origin.x * s));
    const int x1 = int(std::ceil((dirty.origin.x + dirty.size.width) * s));
    const int top = store.height() - int(std::ceil((dirty.origin.y + dirty.size.height) * s));
    const int bottom = store.height() - int(std::floor(dirty.origin.y * s));
    m_pWriter->put(it->second.xid, store, x0, top, x1 - x0, bottom - top, x0, top + it->second.strip);
    XFlush(m_display);
}

void X11Backend::presentAll(NSInteger number, tWindow& w)
{
    if (w.strip)
        paintStrip(number, w);
    objc::id window = WindowRegistry::instance().windowWithNumber(number);
    if (!window || !w.xid)
        return;
    const cg::BackingStore& store = Window::backingStore(window);
    m_pWriter->put(w.xid, store, 0, 0, store.width(), store.height(), 0, w.strip);
}

void X11Backend::paintStrip(NSInteger, tWindow& w)
{
    if (!w.xid || !w.strip)
        return;
    cg::BackingStore bar;
    m_pStrip->paint(bar, w.width);
    m_pWriter->put(w.xid, bar, 0, 0, bar.width(), bar.height(), 0, 0);
}

void X11Backend::updateMenuStrip(bool repaint)
{
    // The strip goes on the main window when it is a visible titled window.
    objc::id main = Application::mainWindow();
    NSInteger target = Window::windowNumber(main);
    auto found = m_windows.find(target);
    if (!main || found == m_windows.end() || !found->second.bVisible || !found->second.xid ||
        !(Window::styleMask(main) & WindowStyleMask::Titled))
        target = 0;
    const int height = target ? m_pStrip->height() : 0;
    bool changed = target != m_stripWindow;
    for (auto& [number, w] : m_windows) {
        const int want = number == target ? height : 0;
        if (w.strip != want) {
            w.strip = want;
            place(number, w);
            changed = true;
        }
    }
    m_stripWindow = target;
    m_pStrip->setWindow(target ? m_windows[target].xid : 0);
    if (target && (changed || repaint)) {
        tWindow& w = m_windows[target];
        if (changed)
            presentAll(target, w); // the content moved down or up
        else
            paintStrip(target, w);
    }
}

void X11Backend::hideApplication()
{
    m_pStrip->close();
    for (auto& [number, w] : m_windows)
        if (w.xid && w.bVisible)
            XIconifyWindow(m_display, w.xid, m_screen);
    XFlush(m_display);
}

// --- Cursors and pointer

void X11Backend::setCursor(const CursorShape& cursor)
{
    const ::Cursor next = XCreateFontCursor(m_display, fontCursorFor(cursor.name));
    XFreeCursor(m_display, m_cursor);
    m_cursor = next;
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
    const double s = scale();
    XWarpPointer(m_display, 0, RootWindow(m_display, m_screen), 0, 0, 0, 0, int(std::lround(point.x * s)),
                 int(std::lround(point.y * s)));
    XFlush(m_display);
}

// --- Input

void X11Backend::processEvents()
{
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        handleEvent(event);
    }
}

unsigned X11Backend::pointerModifiers(unsigned state) const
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

void X11Backend::handleEvent(XEvent& event)
{
    for (X11EventSink* sink : m_sinks)
        if (sink->ownsWindow(event.xany.window)) {
            sink->handleEvent(event);
            return;
        }
    if (event.type == MappingNotify) {
        XRefreshKeyboardMapping(&event.xmapping);
        m_pKeyNames = std::make_unique<X11KeyNames>(m_display);
        return;
    }
    if (m_pKeyLayout->handleEvent(event)) {
        m_pKeyNames = std::make_unique<X11KeyNames>(m_display);
        return;
    }
    if (m_pModal && isInput(event.type))
        return; // a modal alert is up: only it takes input
    NSInteger number = 0;
    tWindow* w = findX(event.xany.window, &number);
    if (!w)
        return;
    Dispatcher& dispatcher = Dispatcher::instance();
    const double s = scale();
    auto contentPoint = [&](int x, int y) { return NSPoint{x / s, (y - w->strip) / s}; };

    switch (event.type) {
    case Expose: {
        const XExposeEvent& e = event.xexpose;
        if (e.y < w->strip)
            paintStrip(number, *w);
        if (objc::id window = WindowRegistry::instance().windowWithNumber(number))
            m_pWriter->put(w->xid, Window::backingStore(window), e.x, e.y - w->strip, e.width, e.height, e.x,
                           e.y);
        break;
    }
    case ButtonPress:
    case ButtonRelease: {
        const XButtonEvent& e = event.xbutton;
        const bool press = event.type == ButtonPress;
        if (e.button >= 4 && e.button <= 7) {
            if (press) {
                const double dy = e.button == 4 ? 1 : e.button == 5 ? -1 : 0;
                const double dx = e.button == 6 ? 1 : e.button == 7 ? -1 : 0;
                dispatcher.deliver(RawScrollEvent{number, contentPoint(e.x, e.y), dx, dy, false,
                                                  pointerModifiers(e.state)});
            }
            break;
        }
        if (press && e.y < w->strip) {
            if (e.button == Button1)
                m_pStrip->pressOnStrip(w->xid, e.x);
            break;
        }
        // Left, right, middle, then the others (side buttons 8 and 9 become 3 and 4).
        const int button = e.button == Button1 ? 0 : e.button == Button3 ? 1 : e.button == Button2 ? 2 : int(e.button) - 5;
        dispatcher.deliver(RawPointerEvent{press ? RawPointerEvent::Kind::Press : RawPointerEvent::Kind::Release,
                                           number, contentPoint(e.x, e.y), button, pointerModifiers(e.state)});
        break;
    }
    case MotionNotify:
    case EnterNotify: {
        const int x = event.type == MotionNotify ? event.xmotion.x : event.xcrossing.x;
        const int y = event.type == MotionNotify ? event.xmotion.y : event.xcrossing.y;
        const unsigned state = event.type == MotionNotify ? event.xmotion.state : event.xcrossing.state;
        const bool buttons = (state & (Button1Mask | Button2Mask | Button3Mask)) != 0;
        if (event.type == EnterNotify && event.xcrossing.mode != NotifyNormal)
            break;
        if (y < w->strip && !buttons)
            dispatcher.deliver(RawPointerEvent{RawPointerEvent::Kind::Leave, number, {}, 0, pointerModifiers(state)});
        else
            dispatcher.deliver(
                RawPointerEvent{RawPointerEvent::Kind::Move, number, contentPoint(x, y), 0, pointerModifiers(state)});
        break;
    }
    case LeaveNotify:
        if (event.xcrossing.mode == NotifyNormal)
            dispatcher.deliver(RawPointerEvent{RawPointerEvent::Kind::Leave, number,
                                               contentPoint(event.xcrossing.x, event.xcrossing.y), 0,
                                               pointerModifiers(event.xcrossing.state)});
        break;
    case KeyPress:
    case KeyRelease: {
        const XKeyEvent& e = event.xkey;
        const std::string name(m_pKeyNames->nameOf(e.keycode));
        if (name.empty())
            break;
        const bool press = event.type == KeyPress;
        if (press && name == "ESC" && m_pStrip->isOpen()) {
            m_pStrip->close();
            break;
        }
        const bool repeat = press && !m_keysDown.insert(e.keycode).second;
        if (!press)
            m_keysDown.erase(e.keycode);
        // The level modifiers (Mod2, AltGr's Mod5) and the group go along for the keymap.
        unsigned modifiers = pointerModifiers(e.state) | (e.state & (Mod2Mask | Mod5Mask | (3u << 13)));
        if (const unsigned own = modifierOfKey(name))
            modifiers = press ? modifiers | own : modifiers & ~own;
        dispatcher.deliver(RawKeyEvent{name, press, repeat, modifiers});
        break;
    }
    case FocusIn:
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
            event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior)
            break;
        if (m_focusWanted && m_focusWanted != number)
            break; // an old request: the focus is on its way elsewhere
        m_focusWanted = 0;
        dispatcher.deliver(RawWindowEvent{kFocusInEvent, number, {}});
        break;
    case FocusOut:
        if (event.xfocus.mode == NotifyGrab || event.xfocus.mode == NotifyUngrab ||
            event.xfocus.detail == NotifyPointer || event.xfocus.detail == NotifyInferior || m_pModal)
            break;
        m_keysDown.clear();
        dispatcher.deliver(RawWindowEvent{kFocusOutEvent, number, {}});
        break;
    case ConfigureNotify: {
        const XConfigureEvent& e = event.xconfigure;
        int rx = e.x, ry = e.y;
        if (!e.send_event) {
            ::Window child = 0;
            XTranslateCoordinates(m_display, w->xid, RootWindow(m_display, m_screen), 0, 0, &rx, &ry, &child);
        }
        if (rx == w->x && ry == w->y && e.width == w->width && e.height == w->height)
            break; // what we asked for
        const bool resized = e.width != w->width || e.height != w->height;
        w->x = rx;
        w->y = ry;
        w->width = e.width;
        w->height = e.height;
        const double contentHeight = (e.height - w->strip) / s;
        const NSRect content{{rx / s, flipHeight() - (ry + e.height) / s}, {e.width / s, contentHeight}};
        dispatcher.deliver(
            RawWindowEvent{resized ? RawWindowEvent::Kind::Resize : RawWindowEvent::Kind::Move, number, content});
        break;
    }
    case ClientMessage:
        if (event.xclient.message_type == m_wmProtocols && Atom(event.xclient.data.l[0]) == m_wmDelete)
            dispatcher.deliver(RawWindowEvent{RawWindowEvent::Kind::CloseRequest, number, {}});
        break;
    case MapNotify:
        if (m_focusWanted == number && !m_pModal)
            focusXWindow(w->xid);
        break;
    case DestroyNotify:
        // Someone else destroyed it (xdotool's windowclose does): the window is gone for the
        // user, so it closes, without the question a close request may ask. Nothing of the
        // backend's is touched after the close, which may destroy the window object.
        if (event.xdestroywindow.window == w->xid) {
            w->xid = 0;
            if (m_stripWindow == number) {
                m_stripWindow = 0;
                m_pStrip->setWindow(0);
            }
            if (objc::id window = WindowRegistry::instance().windowWithNumber(number)) {
                objc::AutoreleasePool pool;
                objc::StrongRef keep = objc::StrongRef::retained(window);
                Window::close(window);
            }
        }
        break;
    default:
        break;
    }
}

} // namespace platform::appkit::x11
