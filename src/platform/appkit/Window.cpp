/*
 * Implements the run-time NSWindow and NSPanel classes. Each window keeps a tWindowState with its
 * frame, content view, responders, a pixel backing store and a list of dirty rectangles, and is
 * listed in the shared WindowRegistry, which tracks ordering and the key and main roles. Views
 * report damage through addDirtyRect. displayIfNeeded merges that damage, repaints the view tree
 * into the store through drawView and hands the result to the display backend, which also hears of
 * creation, ordering, geometry, titles and destruction. sendEvent: routes mouse, tracking and key
 * events, keeping a retained mouse target from a press until the last button is released.
 */
#include "platform/appkit/Window.h"

#include "platform/appkit/ClassRegistry.h"
#include "platform/appkit/DisplayBackend.h"
#include "platform/appkit/Event.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/ObjectState.h"
#include "platform/appkit/View.h"
#include "platform/appkit/WindowRegistry.h"
#include "platform/coregraphics/Context.h"
#include "platform/coregraphics/Displays.h"
#include "platform/objc/ClassTable.h"
#include "platform/objc/NSObject.h"

#include <algorithm>
#include <utility>
#include <cmath>

namespace platform::appkit {
namespace {

constexpr std::uint32_t kWindowBackground = 0xFFECECECu;

struct tWindowState {
    static constexpr const char* kIvar = "_windowState";
    // Assigned by WindowRegistry::add; it names this window in every call to the display backend.
    NSInteger number = 0;
    // The whole window, title bar included; the content rect is derived from it and the style mask
    // on each call.
    NSRect frame;
    NSUInteger styleMask = 0;
    objc::id contentView = nullptr; // retained
    objc::id delegate = nullptr;    // not retained
    std::string title;
    NSInteger level = 0;
    bool bVisible = false;
    bool bReleasedWhenClosed = true;
    bool bClosing = false;
    objc::id firstResponder = nullptr;         // not retained
    objc::id initialFirstResponder = nullptr;  // not retained
    objc::id mouseTarget = nullptr;            // retained while a button is down
    bool bMiniaturized = false, bZoomed = false, bDocumentEdited = false, bOpaque = true, bClear = false;
    bool bWorksWhenModal = false;
    NSUInteger collectionBehavior = 0;
    std::vector<objc::id> children; // not retained
    // The scale the store was last built with; View::convertSizeToBacking reads it.
    double scale = 1;
    // Pixels of the content area, repainted by displayIfNeeded and handed to the backend.
    cg::BackingStore store;
    // Rectangles in content coordinates waiting to be drawn; addDirtyRect clips each one on entry.
    std::vector<NSRect> dirty;
};

tWindowState& state(objc::id window)
{
    return DETAIL::stateOrBlank<tWindowState>(window);
}

objc::Class windowBase()
{
    return DETAIL::baseClasses().window;
}

double mainDisplayScale()
{
    const auto displays = cg::activeDisplays();
    // The first active display's scale, never below 1, or 1 when there are no displays.
    return displays.empty() ? 1.0 : std::max(1.0, displays.front().backingScale);
}

template <typename... Args>
void tellDelegate(objc::id window, const char* name, Args... args)
{
    objc::id delegate = state(window).delegate;
    const objc::SEL sel = objc::selector(name);
    // The window is passed first, then any extra arguments. A delegate that lacks the method is
    // skipped.
    if (delegate && objc::respondsTo(delegate, sel))
        objc::send<void>(delegate, sel, window, args...);
}

void resizeStore(objc::id window)
{
    tWindowState& s = state(window);
    const NSSize content = Window::contentRect(window).size;
    s.scale = mainDisplayScale();
    // For example, a 400 by 300 content area at scale 2 gives an 800 by 600 store. A clear
    // window's store is filled with 0, any other with the window background, and the whole content
    // is then marked dirty.
    s.store.resize(int(std::lround(content.width * s.scale)), int(std::lround(content.height * s.scale)),
                   s.bClear ? 0u : kWindowBackground);
    s.dirty.assign(1, {{0, 0}, content});
}

void geometryChanged(objc::id window)
{
    if (DisplayBackend* backend = displayBackend())
        backend->windowGeometryChanged(state(window).number, Window::contentRect(window));
}

// --- Messages

objc::id windowInit(objc::id self, objc::SEL, NSRect content, NSUInteger style, NSUInteger, bool)
{
    tWindowState& s = state(self);
    s.styleMask = style;
    // The frame is derived from the content rect, so a titled window's frame is taller than the
    // content by the title bar.
    s.frame = Window::frameRectForContentRect(cg::standardized(content), style);
    s.number = WindowRegistry::instance().add(self);
    // The content view starts at the content size. setContentView retains it, so releasing the
    // create reference leaves the window as its only owner.
    objc::id view = View::create({{0, 0}, cg::standardized(content).size});
    Window::setContentView(self, view);
    objc::release(view);
    // Built after the content view is installed, so the first pass redraws the whole content.
    resizeStore(self);
    if (DisplayBackend* backend = displayBackend()) {
        backend->windowCreated(self, s.number);
        backend->windowGeometryChanged(s.number, Window::contentRect(self));
    }
    return self;
}

void windowDealloc(objc::id self, objc::SEL cmd)
{
    if (DETAIL::hasState<tWindowState>(self)) {
        tWindowState& s = state(self);
        WindowRegistry::instance().remove(self);
        // Other windows list this one as a child without retaining it, so it is removed from every
        // list.
        for (objc::id other : WindowRegistry::instance().windows()) {
            auto& kids = state(other).children;
            kids.erase(std::remove(kids.begin(), kids.end(), self), kids.end());
        }
        if (DisplayBackend* backend = displayBackend())
            backend->windowDestroyed(s.number);
        // The retained mouse target is released, and the content view leaves the window before the
        // window's reference to it is dropped.
        objc::release(std::exchange(s.mouseTarget, nullptr));
        if (objc::id view = std::exchange(s.contentView, nullptr)) {
            View::moveToWindow(view, nullptr);
            objc::release(view);
        }
        DETAIL::dropState<tWindowState>(self);
    }
    objc::sendSuper<void>(self, windowBase(), cmd);
}

void windowOrderFront(objc::id self, objc::SEL, objc::id)
{
    tWindowState& s = state(self);
    // The registry and backend hear every call, which also raises an already visible window. Only
    // the first showing marks the whole content dirty.
    WindowRegistry::instance().orderFront(self);
    if (DisplayBackend* backend = displayBackend())
        backend->windowOrdered(s.number, true);
    if (!s.bVisible) {
        s.bVisible = true;
        s.dirty.assign(1, {{0, 0}, Window::contentRect(self).size});
    }
}

void windowOrderOut(objc::id self, objc::SEL, objc::id)
{
    tWindowState& s = state(self);
    // The registry forgets the window even when it is already hidden; the backend hears only an
    // actual change.
    WindowRegistry::instance().orderOut(self);
    if (!s.bVisible)
        return;
    s.bVisible = false;
    if (DisplayBackend* backend = displayBackend())
        backend->windowOrdered(s.number, false);
}

void windowMakeKeyAndOrderFront(objc::id self, objc::SEL, objc::id sender)
{
    // The roles first: the display dresses a main window for its role (a menu strip) and must
    // show it once, already at its final size.
    Window::makeKeyWindow(self);
    Window::makeMainWindow(self);
    windowOrderFront(self, nullptr, sender);
}

void windowClose(objc::id self, objc::SEL)
{
    tWindowState& s = state(self);
    // Guards against the close being re-entered from the delegate or from orderOut.
    if (s.bClosing)
        return;
    s.bClosing = true;
    // Kept alive until the close is done, whatever the delegate releases.
    objc::StrongRef keep = objc::StrongRef::retained(self);
    // The delegate hears of the close before the window leaves the screen. The window then gives
    // up the key and main roles, with their resign notifications.
    tellDelegate(self, "windowWillClose:");
    Window::orderOut(self);
    Window::resignKeyWindow(self);
    WindowRegistry& registry = WindowRegistry::instance();
    if (registry.mainWindow() == self) {
        registry.setMainWindow(nullptr);
        tellDelegate(self, "windowDidResignMain:");
    }
    // A press in progress loses its target.
    objc::release(std::exchange(state(self).mouseTarget, nullptr));
    state(self).bClosing = false;
    // The pool's reference is given up later, so the window outlives both this call and the
    // StrongRef above.
    if (state(self).bReleasedWhenClosed)
        objc::autorelease(self);
}

void windowPerformClose(objc::id self, objc::SEL, objc::id)
{
    static const objc::SEL s_should = objc::selector("windowShouldClose:");
    objc::id delegate = state(self).delegate;
    // Only a delegate that implements windowShouldClose: and answers NO stops the close.
    if (delegate && objc::respondsTo(delegate, s_should) && !objc::send<bool>(delegate, s_should, self))
        return;
    Window::close(self);
}

void windowSetDelegate(objc::id self, objc::SEL, objc::id delegate)
{
    state(self).delegate = delegate;
}

void windowSetFrameDisplay(objc::id self, objc::SEL, NSRect frame, bool display)
{
    tWindowState& s = state(self);
    frame = cg::standardized(frame);
    const NSRect old = s.frame;
    // An identical standardized frame returns without notifying anyone.
    if (frame == old)
        return;
    s.frame = frame;
    // On a size change the content view follows the new content size, autoresizing its subviews.
    // The store is rebuilt before the delegate hears windowDidResize:.
    if (frame.size != old.size) {
        View::setFrameSize(s.contentView, Window::contentRect(self).size);
        resizeStore(self);
        tellDelegate(self, "windowDidResize:");
    }
    if (frame.origin != old.origin)
        tellDelegate(self, "windowDidMove:");
    // The backend is told after the delegate, for moves and resizes alike.
    geometryChanged(self);
    if (display)
        Window::displayIfNeeded(self);
}

void windowSetFrameOrigin(objc::id self, objc::SEL, NSPoint origin)
{
    NSRect frame = state(self).frame;
    frame.origin = origin;
    // Goes through setFrame:display: without display, so overrides and delegates see a move like
    // any other frame change.
    Window::setFrame(self, frame, false);
}

void windowMakeKey(objc::id self, objc::SEL)
{
    static const objc::SEL s_can = objc::selector("canBecomeKeyWindow");
    WindowRegistry& registry = WindowRegistry::instance();
    objc::id old = registry.keyWindow();
    // A window that is already key, or that canBecomeKeyWindow refuses, changes nothing.
    if (old == self || !objc::send<bool>(self, s_can))
        return;
    // The registry is updated before either delegate is told, so isKeyWindow is already true for
    // the new window during both notifications.
    registry.setKeyWindow(self);
    if (old)
        tellDelegate(old, "windowDidResignKey:");
    tellDelegate(self, "windowDidBecomeKey:");
    if (DisplayBackend* backend = displayBackend())
        backend->windowMadeKey(state(self).number);
}

void windowMakeMain(objc::id self, objc::SEL)
{
    static const objc::SEL s_can = objc::selector("canBecomeMainWindow");
    WindowRegistry& registry = WindowRegistry::instance();
    objc::id old = registry.mainWindow();
    // The same rules as for the key role. NSPanel answers NO to canBecomeMainWindow, so a panel
    // never becomes main here. The backend is not told of main changes.
    if (old == self || !objc::send<bool>(self, s_can))
        return;
    registry.setMainWindow(self);
    if (old)
        tellDelegate(old, "windowDidResignMain:");
    tellDelegate(self, "windowDidBecomeMain:");
}

bool windowPerformKeyEquivalent(objc::id self, objc::SEL cmd, objc::id event)
{
    return objc::send<bool>(state(self).contentView, cmd, event);
}

const char* mouseSelector(EventType type)
{
    switch (type) {
    case EventType::LeftMouseDown: return "mouseDown:";
    case EventType::LeftMouseUp: return "mouseUp:";
    case EventType::LeftMouseDragged: return "mouseDragged:";
    case EventType::RightMouseDown: return "rightMouseDown:";
    case EventType::RightMouseUp: return "rightMouseUp:";
    case EventType::RightMouseDragged: return "rightMouseDragged:";
    case EventType::OtherMouseDown: return "otherMouseDown:";
    case EventType::OtherMouseUp: return "otherMouseUp:";
    case EventType::OtherMouseDragged: return "otherMouseDragged:";
    case EventType::MouseMoved: return "mouseMoved:";
    case EventType::MouseEntered: return "mouseEntered:";
    case EventType::MouseExited: return "mouseExited:";
    case EventType::CursorUpdate: return "cursorUpdate:";
    case EventType::ScrollWheel: return "scrollWheel:";
    case EventType::KeyDown: return "keyDown:";
    case EventType::KeyUp: return "keyUp:";
    case EventType::FlagsChanged: return "flagsChanged:";
    }
    // Event types not listed give nullptr.
    return nullptr;
}

// The routing inside a window: presses to the view under the pointer, which then gets the
// drags and the release; tracking events to their owner; keys to the first responder.
void windowSendEvent(objc::id self, objc::SEL, objc::id event)
{
    static const objc::SEL s_accepts = objc::selector("acceptsFirstResponder");
    const EventRecord& e = Event::record(event);
    tWindowState& s = state(self);
    // Looked up once and used by every branch, so each event is sent under its own type's
    // selector.
    const objc::SEL sel = objc::selector(mouseSelector(e.type));
    // Keeps the window alive while handlers run, even if one of them closes and releases it.
    objc::StrongRef keep = objc::StrongRef::retained(self);
    switch (e.type) {
    case EventType::LeftMouseDown:
    case EventType::RightMouseDown:
    case EventType::OtherMouseDown: {
        // A press takes the key and main roles before routing; a press over no view stops after
        // that.
        Window::makeKeyWindow(self);
        Window::makeMainWindow(self);
        objc::id hit = View::hitTest(s.contentView, e.locationInWindow);
        if (!hit)
            return;
        // Focus moves only to a view that accepts it; the press is still sent to a view that
        // refuses.
        if (hit != state(self).firstResponder && objc::send<bool>(hit, s_accepts))
            Window::makeFirstResponder(self, hit);
        // The pressed view becomes the retained target, so the drags and the release reach it even
        // after the pointer leaves it.
        Window::setMouseTarget(self, hit);
        objc::send<void>(hit, sel, event);
        return;
    }
    case EventType::LeftMouseUp:
    case EventType::RightMouseUp:
    case EventType::OtherMouseUp:
    case EventType::LeftMouseDragged:
    case EventType::RightMouseDragged:
    case EventType::OtherMouseDragged: {
        const bool release = e.type == EventType::LeftMouseUp || e.type == EventType::RightMouseUp ||
                             e.type == EventType::OtherMouseUp;
        // Held strongly because clearing the target below releases the window's reference before
        // the event is sent. Without a target (no press seen) the view under the pointer gets the
        // event.
        objc::StrongRef target = objc::StrongRef::retained(s.mouseTarget);
        if (!target)
            target = objc::StrongRef::retained(View::hitTest(s.contentView, e.locationInWindow));
        // Cleared only once no button is down, so with two buttons held, releasing one keeps the
        // target.
        if (release && Event::pressedMouseButtons() == 0)
            Window::setMouseTarget(self, nullptr);
        if (target)
            objc::send<void>(target.get(), sel, event);
        return;
    }
    case EventType::MouseMoved:
    case EventType::MouseEntered:
    case EventType::MouseExited:
    case EventType::CursorUpdate:
        // Tracking events go to the owner their area named, not through the view tree.
        if (e.trackingOwner)
            objc::send<void>(e.trackingOwner, sel, event);
        return;
    case EventType::ScrollWheel:
        if (objc::id hit = View::hitTest(s.contentView, e.locationInWindow))
            objc::send<void>(hit, sel, event);
        return;
    case EventType::KeyDown:
    case EventType::KeyUp:
    case EventType::FlagsChanged: {
        // With no first responder the window itself gets the key.
        objc::id responder = s.firstResponder ? s.firstResponder : self;
        objc::send<void>(responder, sel, event);
        return;
    }
    }
}

template <bool Answer>
bool answer(objc::id, objc::SEL)
{
    return Answer;
}

// A window ends the responder chain.
objc::id noNextResponder(objc::id, objc::SEL)
{
    return nullptr;
}

void drawView(objc::id view, NSRect dirtyInWindow, cg::CGContext& context)
{
    static const objc::SEL s_draw = objc::selector("drawRect:");
    if (View::isHidden(view))
        return;
    // Works in window coordinates: the view's bounds there, cut to the dirty area. Nothing is
    // drawn for this view or its subviews when the two do not meet.
    const NSRect visible = cg::intersection(View::convertRectToView(view, View::bounds(view), nullptr), dirtyInWindow);
    if (cg::isEmpty(visible))
        return;
    const NSRect local = View::convertRectFromView(view, visible, nullptr);
    // The view's coordinates as an affine map to the window's.
    const NSPoint o = View::convertPointToView(view, {0, 0}, nullptr);
    const NSPoint x1 = View::convertPointToView(view, {1, 0}, nullptr);
    const NSPoint y1 = View::convertPointToView(view, {0, 1}, nullptr);
    context.saveGState();
    context.concatCTM({x1.x - o.x, 0, 0, y1.y - o.y, o.x, o.y});
    // drawRect: gets, and is clipped to, the visible part in the view's own coordinates.
    context.clipToRect(local);
    {
        // This context is current only during the view's own drawRect:, and rectsBeingDrawn
        // answers the same rect meanwhile.
        GraphicsContext::Scope current(&context);
        View::setRectsBeingDrawn(view, {local});
        objc::send<void>(view, s_draw, local);
        View::setRectsBeingDrawn(view, {});
    }
    // Subviews draw after the state is restored, on top of their parent, and only inside the
    // parent's visible part.
    context.restoreGState();
    const std::vector<objc::id> children = View::subviews(view);
    for (objc::id child : children)
        drawView(child, visible, context);
}

} // namespace

objc::Class Window::baseClass()
{
    return windowBase();
}

objc::Class Window::panelClass()
{
    return DETAIL::baseClasses().panel;
}

objc::id Window::create(NSRect contentRect, NSUInteger styleMask, objc::Class cls)
{
    static const objc::SEL s_init = objc::selector("initWithContentRect:styleMask:backing:defer:");
    return objc::send<objc::id>(objc::alloc(cls ? cls : windowBase()), s_init, contentRect, styleMask,
                                NSUInteger{2}, false);
}

NSRect Window::frameRectForContentRect(NSRect content, NSUInteger styleMask)
{
    // The title bar adds to the height only and keeps the origin, so with the origin at the
    // bottom-left the frame extends above the content. For example, content 300 high gives a frame
    // 300 + kTitleBarHeight high.
    if (styleMask & WindowStyleMask::Titled)
        content.size.height += kTitleBarHeight;
    return content;
}

NSRect Window::contentRectForFrameRect(NSRect frame, NSUInteger styleMask)
{
    // The inverse, clamped at zero for frames shorter than the title bar.
    if (styleMask & WindowStyleMask::Titled)
        frame.size.height = std::max(0.0, frame.size.height - kTitleBarHeight);
    return frame;
}

NSRect Window::frameRectForContentRect(objc::id window, NSRect content)
{
    return frameRectForContentRect(content, styleMask(window));
}

NSRect Window::contentRectForFrameRect(objc::id window, NSRect frame)
{
    return contentRectForFrameRect(frame, styleMask(window));
}

NSInteger Window::windowNumber(objc::id window)
{
    return window ? state(window).number : 0;
}

NSUInteger Window::styleMask(objc::id window)
{
    return window ? state(window).styleMask : 0;
}

void Window::setStyleMask(objc::id window, NSUInteger mask)
{
    if (!window)
        return;
    // Keeps the content rect and rebuilds the frame around it for the new mask.
    const NSRect content = contentRect(window);
    state(window).styleMask = mask;
    setFrame(window, frameRectForContentRect(content, mask), false);
}

NSRect Window::frame(objc::id window)
{
    return window ? state(window).frame : NSRect{};
}

NSRect Window::contentRect(objc::id window)
{
    return window ? contentRectForFrameRect(state(window).frame, state(window).styleMask) : NSRect{};
}

void Window::setFrame(objc::id window, NSRect frame, bool display)
{
    static const objc::SEL s_sel = objc::selector("setFrame:display:");
    objc::send<void>(window, s_sel, frame, display);
}

void Window::setFrameOrigin(objc::id window, NSPoint origin)
{
    static const objc::SEL s_sel = objc::selector("setFrameOrigin:");
    objc::send<void>(window, s_sel, origin);
}

objc::id Window::contentView(objc::id window)
{
    return window ? state(window).contentView : nullptr;
}

void Window::setContentView(objc::id window, objc::id view)
{
    if (!window || state(window).contentView == view)
        return;
    // The new view is retained before it leaves its old superview and before the old content view
    // is dropped, so a view moving in from elsewhere survives. Setting the current view returns
    // early; a nil view just removes the old one.
    objc::retain(view);
    View::removeFromSuperview(view);
    if (objc::id old = std::exchange(state(window).contentView, view)) {
        // Drops the window's responder and mouse-target references into the old view before it
        // leaves.
        viewWillLeave(window, old);
        View::moveToWindow(old, nullptr);
        objc::release(old);
    }
    if (view) {
        // The new view fills the content area at (0, 0), and the whole content is redrawn.
        View::setFrame(view, {{0, 0}, contentRect(window).size});
        View::moveToWindow(view, window);
        addDirtyRect(window, {{0, 0}, contentRect(window).size});
    }
}

const std::string& Window::title(objc::id window)
{
    return state(window).title;
}

void Window::setTitle(objc::id window, std::string title)
{
    if (!window)
        return;
    state(window).title = std::move(title);
    if (DisplayBackend* backend = displayBackend())
        backend->windowTitleChanged(state(window).number, state(window).title);
}

NSInteger Window::level(objc::id window)
{
    return window ? state(window).level : 0;
}

void Window::setLevel(objc::id window, NSInteger level)
{
    // Only stored; ordering and the backend are not touched.
    if (window)
        state(window).level = level;
}

void Window::orderFront(objc::id window)
{
    static const objc::SEL s_sel = objc::selector("orderFront:");
    objc::send<void>(window, s_sel, objc::id{});
}

void Window::orderOut(objc::id window)
{
    static const objc::SEL s_sel = objc::selector("orderOut:");
    objc::send<void>(window, s_sel, objc::id{});
}

void Window::makeKeyAndOrderFront(objc::id window)
{
    static const objc::SEL s_sel = objc::selector("makeKeyAndOrderFront:");
    objc::send<void>(window, s_sel, objc::id{});
}

bool Window::isVisible(objc::id window)
{
    return window && state(window).bVisible;
}

void Window::close(objc::id window)
{
    static const objc::SEL s_sel = objc::selector("close");
    objc::send<void>(window, s_sel);
}

void Window::performClose(objc::id window)
{
    static const objc::SEL s_sel = objc::selector("performClose:");
    objc::send<void>(window, s_sel, objc::id{});
}

bool Window::isReleasedWhenClosed(objc::id window)
{
    return window && state(window).bReleasedWhenClosed;
}

void Window::setReleasedWhenClosed(objc::id window, bool released)
{
    if (window)
        state(window).bReleasedWhenClosed = released;
}

objc::id Window::delegate(objc::id window)
{
    return window ? state(window).delegate : nullptr;
}

void Window::setDelegate(objc::id window, objc::id delegate)
{
    static const objc::SEL s_sel = objc::selector("setDelegate:");
    objc::send<void>(window, s_sel, delegate);
}

void Window::makeKeyWindow(objc::id window)
{
    static const objc::SEL s_sel = objc::selector("makeKeyWindow");
    objc::send<void>(window, s_sel);
}

void Window::makeMainWindow(objc::id window)
{
    static const objc::SEL s_sel = objc::selector("makeMainWindow");
    objc::send<void>(window, s_sel);
}

void Window::resignKeyWindow(objc::id window)
{
    WindowRegistry& registry = WindowRegistry::instance();
    if (!window || registry.keyWindow() != window)
        return;
    registry.setKeyWindow(nullptr);
    tellDelegate(window, "windowDidResignKey:");
}

bool Window::isKeyWindow(objc::id window)
{
    return window && WindowRegistry::instance().keyWindow() == window;
}

bool Window::isMainWindow(objc::id window)
{
    return window && WindowRegistry::instance().mainWindow() == window;
}

objc::id Window::firstResponder(objc::id window)
{
    return window ? state(window).firstResponder : nullptr;
}

bool Window::makeFirstResponder(objc::id window, objc::id responder)
{
    static const objc::SEL s_resign = objc::selector("resignFirstResponder");
    static const objc::SEL s_accepts = objc::selector("acceptsFirstResponder");
    static const objc::SEL s_become = objc::selector("becomeFirstResponder");
    if (!window)
        return false;
    tWindowState& s = state(window);
    // The current responder succeeds without any messages.
    if (s.firstResponder == responder)
        return true;
    // A current responder that refuses to resign keeps focus, and the call fails.
    if (s.firstResponder && !objc::send<bool>(s.firstResponder, s_resign))
        return false;
    // From here the window has no first responder, so a new responder that refuses leaves none. A
    // nil responder simply clears focus.
    s.firstResponder = nullptr;
    if (!responder)
        return true;
    if (!objc::send<bool>(responder, s_accepts) || !objc::send<bool>(responder, s_become))
        return false;
    state(window).firstResponder = responder;
    return true;
}

objc::id Window::initialFirstResponder(objc::id window)
{
    return window ? state(window).initialFirstResponder : nullptr;
}

void Window::setInitialFirstResponder(objc::id window, objc::id view)
{
    if (window)
        state(window).initialFirstResponder = view;
}

void Window::displayIfNeeded(objc::id window)
{
    if (!window)
        return;
    tWindowState& s = state(window);
    // A hidden window keeps its dirty rects until it is shown and drawn.
    if (!s.bVisible || s.dirty.empty() || !s.contentView)
        return;
    objc::StrongRef keep = objc::StrongRef::retained(window);
    std::vector<NSRect> dirty;
    // Swapped out, so rects added while drawing wait for the next pass.
    dirty.swap(s.dirty);
    NSRect area;
    // The rects are merged into one bounding area, which is cleared and redrawn as a whole. For
    // example, (0, 0, 10, 10) and (50, 50, 10, 10) give (0, 0, 60, 60).
    for (const NSRect& r : dirty)
        area = cg::unionOf(area, r);
    area = cg::intersection(area, {{0, 0}, contentRect(window).size});
    if (cg::isEmpty(area))
        return;
    cg::CGContext context(s.store, s.scale);
    // Background first, then the view tree. The backend receives the store and the drawn area in
    // content points.
    context.fillRect(area, s.bClear ? 0u : kWindowBackground);
    drawView(s.contentView, area, context);
    if (DisplayBackend* backend = displayBackend())
        backend->present(state(window).number, state(window).store, area);
}

void Window::display(objc::id window)
{
    addDirtyRect(window, {{0, 0}, contentRect(window).size});
    displayIfNeeded(window);
}

double Window::backingScaleFactor(objc::id window)
{
    // A nil window falls back to the main display's scale.
    return window ? state(window).scale : mainDisplayScale();
}

NSRect Window::convertRectToScreen(objc::id window, NSRect rect)
{
    // Offsets only: the content origin equals the frame origin, and content points share the
    // screen's axes.
    const NSPoint origin = contentRect(window).origin;
    return {{rect.origin.x + origin.x, rect.origin.y + origin.y}, rect.size};
}

NSRect Window::convertRectFromScreen(objc::id window, NSRect rect)
{
    const NSPoint origin = contentRect(window).origin;
    return {{rect.origin.x - origin.x, rect.origin.y - origin.y}, rect.size};
}

void Window::miniaturize(objc::id window)
{
    if (!window || state(window).bMiniaturized)
        return;
    state(window).bMiniaturized = true;
    // Only the flag changes, with a delegate notification when it really changes; the backend is
    // not told.
    tellDelegate(window, "windowDidMiniaturize:");
}

void Window::deminiaturize(objc::id window)
{
    if (!window || !state(window).bMiniaturized)
        return;
    state(window).bMiniaturized = false;
    tellDelegate(window, "windowDidDeminiaturize:");
}

bool Window::isMiniaturized(objc::id window)
{
    return window && state(window).bMiniaturized;
}

void Window::zoom(objc::id window)
{
    // Toggles the flag alone; the frame stays as it is.
    if (window)
        state(window).bZoomed = !state(window).bZoomed;
}

bool Window::isZoomed(objc::id window)
{
    return window && state(window).bZoomed;
}

void Window::toggleFullScreen(objc::id window)
{
    // Flips the FullScreen bit without changing the frame or telling the delegate or backend.
    if (window)
        state(window).styleMask ^= WindowStyleMask::FullScreen;
}

NSUInteger Window::collectionBehavior(objc::id window)
{
    return window ? state(window).collectionBehavior : 0;
}

void Window::setCollectionBehavior(objc::id window, NSUInteger behavior)
{
    if (window)
        state(window).collectionBehavior = behavior;
}

bool Window::isDocumentEdited(objc::id window)
{
    return window && state(window).bDocumentEdited;
}

void Window::setDocumentEdited(objc::id window, bool edited)
{
    if (window)
        state(window).bDocumentEdited = edited;
}

bool Window::isOpaque(objc::id window)
{
    return window && state(window).bOpaque;
}

void Window::setOpaque(objc::id window, bool opaque)
{
    if (window)
        state(window).bOpaque = opaque;
}

void Window::setBackgroundClear(objc::id window, bool clear)
{
    if (window)
        state(window).bClear = clear;
}

bool Window::hasClearBackground(objc::id window)
{
    return window && state(window).bClear;
}

void Window::addChildWindow(objc::id window, objc::id child)
{
    if (!window || !child || window == child)
        return;
    auto& kids = state(window).children;
    // A child is listed once and is not retained; windowDealloc removes it from every list.
    if (std::find(kids.begin(), kids.end(), child) == kids.end())
        kids.push_back(child);
}

const std::vector<objc::id>& Window::childWindows(objc::id window)
{
    return state(window).children;
}

bool Window::worksWhenModal(objc::id window)
{
    return window && state(window).bWorksWhenModal;
}

void Window::setWorksWhenModal(objc::id window, bool works)
{
    if (window)
        state(window).bWorksWhenModal = works;
}

const cg::BackingStore& Window::backingStore(objc::id window)
{
    return state(window).store;
}

std::vector<NSRect> Window::dirtyRects(objc::id window)
{
    return window ? state(window).dirty : std::vector<NSRect>{};
}

void Window::addDirtyRect(objc::id window, NSRect rectInWindow)
{
    if (!window)
        return;
    // Clipped to the content area; rects entirely outside it are discarded.
    rectInWindow = cg::intersection(rectInWindow, {{0, 0}, contentRect(window).size});
    if (!cg::isEmpty(rectInWindow))
        state(window).dirty.push_back(rectInWindow);
}

void Window::viewWillLeave(objc::id window, objc::id view)
{
    if (!window || !view)
        return;
    tWindowState& s = state(window);
    // True when v is the leaving view or lies anywhere below it.
    auto inside = [view](objc::id v) {
        for (; v; v = View::superview(v))
            if (v == view)
                return true;
        return false;
    };
    if (inside(s.firstResponder))
        s.firstResponder = nullptr;
    if (inside(s.initialFirstResponder))
        s.initialFirstResponder = nullptr;
    // Only the mouse target is retained, so only it is released here.
    if (inside(s.mouseTarget))
        objc::release(std::exchange(s.mouseTarget, nullptr));
}

objc::id Window::mouseTarget(objc::id window)
{
    return window ? state(window).mouseTarget : nullptr;
}

void Window::setMouseTarget(objc::id window, objc::id view)
{
    if (!window)
        return;
    // Retaining before releasing keeps the view alive when it already is the target.
    objc::retain(view);
    objc::release(std::exchange(state(window).mouseTarget, view));
}

void Window::displayAllIfNeeded()
{
    // A copy, since drawing may reorder or close windows.
    const std::vector<objc::id> windows = WindowRegistry::instance().orderedWindows();
    for (objc::id window : windows)
        displayIfNeeded(window);
}

namespace DETAIL {

void registerWindowClasses(objc::ClassTable& table, objc::Class& window, objc::Class& panel)
{
    // NSWindow is built under NSResponder with its state ivar and message bodies. NSPanel is a
    // subclass that only refuses the main role. Both classes are returned through the out
    // parameters.
    window = table.allocateClassPair(table.getClass("NSResponder"), "NSWindow");
    addStateIvar<tWindowState>(window);
    objc::addMethod(window, "initWithContentRect:styleMask:backing:defer:", &windowInit);
    objc::addMethod(window, "dealloc", &windowDealloc);
    objc::addMethod(window, "canBecomeKeyWindow", &answer<true>);
    objc::addMethod(window, "canBecomeMainWindow", &answer<true>);
    objc::addMethod(window, "sendEvent:", &windowSendEvent);
    objc::addMethod(window, "close", &windowClose);
    objc::addMethod(window, "performClose:", &windowPerformClose);
    objc::addMethod(window, "orderFront:", &windowOrderFront);
    objc::addMethod(window, "orderOut:", &windowOrderOut);
    objc::addMethod(window, "makeKeyAndOrderFront:", &windowMakeKeyAndOrderFront);
    objc::addMethod(window, "makeKeyWindow", &windowMakeKey);
    objc::addMethod(window, "makeMainWindow", &windowMakeMain);
    objc::addMethod(window, "setDelegate:", &windowSetDelegate);
    objc::addMethod(window, "setFrame:display:", &windowSetFrameDisplay);
    objc::addMethod(window, "setFrameOrigin:", &windowSetFrameOrigin);
    objc::addMethod(window, "performKeyEquivalent:", &windowPerformKeyEquivalent);
    objc::addMethod(window, "nextResponder", &noNextResponder);
    table.registerClassPair(window);

    panel = table.allocateClassPair(window, "NSPanel");
    objc::addMethod(panel, "canBecomeMainWindow", &answer<false>);
    table.registerClassPair(panel);
}

} // namespace DETAIL
} // namespace platform::appkit
