/*
 * Implements the macOS side of a library window on AppKit. Key-capable window and panel
 * subclasses, an overlay panel subclass and a window-delegate class are each built once at
 * runtime. Geometry is exchanged in a top-down space whose y grows downward from the top of the
 * first screen; AppKit's bottom-up coordinates are flipped against that top edge. A window made
 * with a view uses the view as its delegate; a window made without one gets a generated delegate
 * whose pImpl ivar points back to the WindowImplBase and is cleared before detaching. Teardown
 * sends the destroyed event, detaches, closes, then hands ownership to onViewDestroyed, which ends
 * this object.
 */
#include "uia/CocoaWindowImpl.h"

#include "gp/ObjCIvars.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/Cursor.h"
#include "platform/appkit/InputSystem.h"
#include "platform/appkit/Screen.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/coregraphics/Displays.h"
#include "platform/objc/NSObject.h"
#include "uia/ApplicationLink.h"
#include "uia/CocoaCoordinates.h"
#include "uia/CocoaMethods.h"
#include "uia/CocoaView.h"
#include "uia/CursorManager.h"
#include "uia/DisplayManager.h"
#include "uia/EventIds.h"

#include <cmath>

namespace Qor::UIA::COCOA {

namespace appkit = platform::appkit;
namespace objc = platform::objc;
using platform::foundation::NSPoint;
using platform::foundation::NSRect;
using platform::foundation::NSSize;
using AppKitWindow = appkit::Window;
using AppKitView = appkit::View;
using objc::id;
using objc::SEL;

namespace {

// Flips a top-down rect into AppKit's bottom-up screen space against the top edge h0: with h0 =
// 900, top = 100 and height 300, the origin y is 900 - 300 - 100 = 500.
NSRect fromUI(const GP::Rect& r, double h0)
{
    return {{double(r.left), h0 - double(r.bottom - r.top) - double(r.top)}, {double(r.width()), double(r.height())}};
}

// Runs `change` with the view's autoresizing mask cleared.
template <typename Change>
void withoutAutoresizing(id view, Change change)
{
    // The mask is saved and restored, so the change itself runs with no autoresizing rule on the
    // view, and the view keeps its rule afterwards.
    const auto mask = AppKitView::autoresizingMask(view);
    AppKitView::setAutoresizingMask(view, 0);
    change();
    AppKitView::setAutoresizingMask(view, mask);
}

// For eWindowOwnStyle, a title bar appears unless Borderless or NoTitleBar is set, and Closable
// only takes effect on a titled window. Resizable is honoured even without a title.
std::uint64_t styleMaskFor(std::uint32_t s, WindowImplBase::eWindowClass cls)
{
    using namespace appkit::WindowStyleMask;
    std::uint64_t mask = 0;
    if (cls == WindowImplBase::eWindowOwnStyle) {
        if (!(s & (kWindowStyle::Borderless | kWindowStyle::NoTitleBar))) {
            mask = Titled;
            if (s & kWindowStyle::Closable)
                mask |= Closable;
        }
        if (s & kWindowStyle::Resizable)
            mask |= Resizable;
        return mask;
    }
    if (!(s & kWindowStyle::Borderless)) {
        // Other classes start from 7 when the window is FixedSize and not Resizable, otherwise
        // from 15. The Titled and Closable bits are then removed on request. A Borderless window
        // keeps 0 here and can only gain NonactivatingPanel.
        mask = (s & kWindowStyle::FixedSize) && !(s & kWindowStyle::Resizable) ? 7 : 15;
        if (s & kWindowStyle::NoTitleBar)
            mask &= ~std::uint64_t(Titled);
        if (s & kWindowStyle::NoCloseButton)
            mask &= ~std::uint64_t(Closable);
    }
    if (s & kWindowStyle::NonActivatingPanel)
        mask |= NonactivatingPanel;
    return mask;
}

// The implementation behind canBecomeKeyWindow and canBecomeMainWindow in the key-capable
// subclasses, so a borderless window can still take the keyboard and the menu.
bool answerYes(id, SEL)
{
    return true;
}

// --- The window-delegate class, for windows made without a view

WindowImplBase* delegateImpl(id self)
{
    // Null once the impl has detached, so every delegate callback below checks for it and then
    // does nothing.
    return reinterpret_cast<WindowImplBase*>(GP::OBJC::getIvarPtr(self, "pImpl"));
}

int& delegateCloseDepth()
{
    // A single counter shared by every delegate. While any windowWillClose: runs, a nested
    // windowWillClose: on any delegate returns at once.
    static int s_depth = 0;
    return s_depth;
}

bool delegateShouldClose(id self, SEL, id)
{
    WindowImplBase* impl = delegateImpl(self);
    // With no impl attached, closing is always allowed.
    return !impl || mayClose(*impl);
}

void delegateWillClose(id self, SEL, id)
{
    WindowImplBase* impl = delegateImpl(self);
    if (!impl || delegateCloseDepth() > 0)
        return;
    ++delegateCloseDepth();
    // The platform part releases this object when it detaches it; keep it for the call.
    objc::retain(self);
    // A modal window only detaches. It gets no destroyed event and no onViewDestroyed, so the impl
    // outlives the close. pImpl is cleared before detachDelegate in both branches, so callbacks
    // arriving during the detach find no impl.
    if (impl->isModal()) {
        GP::OBJC::setIvarPtr(self, "pImpl", nullptr);
        impl->detachDelegate();
    } else {
        impl->sendEvent(kEventWindowDestroyed, nullptr, false);
        GP::OBJC::setIvarPtr(self, "pImpl", nullptr);
        impl->detachDelegate();
        impl->onViewDestroyed();
    }
    // Balances the retain above. The object survives until the current autorelease pool drains,
    // which is after detachDelegate's release.
    objc::autorelease(self);
    --delegateCloseDepth();
}

// One function per event id, used for the delegate notifications that only need to be forwarded
// with no data.
template <std::uint32_t Event>
void delegateNotify(id self, SEL, id)
{
    if (WindowImplBase* impl = delegateImpl(self))
        impl->sendEvent(Event, nullptr, false);
}

// A window losing main or key status drops its first responder, so no view keeps keyboard focus
// while the window is in the background.
void clearResponders(WindowImplBase* impl)
{
    AppKitWindow::setInitialFirstResponder(impl->getNSWindow(), nullptr);
    AppKitWindow::makeFirstResponder(impl->getNSWindow(), nullptr);
}

void delegateResignMain(id self, SEL, id)
{
    if (WindowImplBase* impl = delegateImpl(self)) {
        clearResponders(impl);
        impl->sendEvent(kEventWindowResignedMain, nullptr, false);
    }
}

void delegateResignKey(id self, SEL, id)
{
    if (WindowImplBase* impl = delegateImpl(self)) {
        clearResponders(impl);
        // Deactivate is sent before ResignedKey, so handlers of the second already see the window
        // deactivated.
        impl->sendEvent(kEventWindowDeactivate, nullptr, false);
        impl->sendEvent(kEventWindowResignedKey, nullptr, false);
    }
}

NSSize delegateWillResize(id self, SEL, id window, NSSize proposed)
{
    WindowImplBase* impl = delegateImpl(self);
    if (!impl)
        return proposed;
    // A missing impl leaves AppKit's proposed size untouched.
    return limitedFrameSize(*impl, window, proposed);
}

void delegateContentSizeChanged(id self, SEL, id notification)
{
    WindowImplBase* impl = delegateImpl(self);
    // The notification argument is used directly as the view whose frame is read.
    id view = notification;
    if (!impl || !view)
        return;
    const NSRect frame = AppKitView::frame(view);
    withoutAutoresizing(view, [&] {
        // The new content size goes to the impl as a client size. The view is then pinned back to
        // origin 0,0, both steps with the view's autoresizing cleared.
        impl->setSize({std::int32_t(frame.size.width), std::int32_t(frame.size.height)}, true);
        AppKitView::setFrameOrigin(view, {0, 0});
    });
}

} // namespace

bool mayClose(WindowImplBase& impl)
{
    // Handlers clear may.answer to refuse the close.
    QueryEventData may;
    impl.sendEvent(kEventWindowMayClose, &may, false);
    if (!may.answer)
        return false;
    // A modal dialog is never closed by AppKit here. Its modal session is stopped instead, and
    // false keeps the window open.
    if (impl.isModal())
        if (auto* dialog = dynamic_cast<DialogImpl*>(&impl)) {
            dialog->stopModal();
            return false;
        }
    return true;
}

NSSize limitedFrameSize(WindowImplBase& impl, id window, NSSize proposed)
{
    SizeLimitsEventData limits;
    // Without a handler for the size-limits event, the proposal stands as given.
    if (!impl.sendEvent(kEventWindowSizeLimits, &limits, false))
        return proposed;
    const NSRect content = AppKitWindow::contentRectForFrameRect(window, {{0, 0}, proposed});
    // Limits apply to the content size truncated to whole pixels. Frame size is converted to
    // content size and back, so title bars and borders are not counted.
    std::int32_t w = std::int32_t(content.size.width), h = std::int32_t(content.size.height);
    const std::int32_t w0 = w, h0 = h;
    // Bit 1 requests minimums and bit 2 maximums. The maximum is applied last and wins on
    // conflict. Example: content 200x150, min 300x100 and max 250x400 give 250x150.
    if (limits.flags & 1) {
        w = std::max(w, limits.minWidth);
        h = std::max(h, limits.minHeight);
    }
    if (limits.flags & 2) {
        w = std::min(w, limits.maxWidth);
        h = std::min(h, limits.maxHeight);
    }
    // An unchanged size returns the exact proposal, so truncation never nudges a frame that needed
    // no limiting.
    if (w == w0 && h == h0)
        return proposed;
    return AppKitWindow::frameRectForContentRect(window, {content.origin, {double(w), double(h)}}).size;
}

namespace {

// A subclass that can become key and main.
struct tKeyCapableClass {
    GP::OBJC::ClassFactory factory;
    tKeyCapableClass(objc::Class& target, const char* name, const char* superName) : factory(target)
    {
        // The overrides and registration happen only when a class could be generated. Otherwise
        // the target class stays as the factory left it.
        if (!factory.generateUniqueClass(name, superName))
            return;
        overrideMethod(factory, "canBecomeKeyWindow", &answerYes);
        overrideMethod(factory, "canBecomeMainWindow", &answerYes);
        factory.doRegister();
    }
};

} // namespace

objc::Class cocoaWindowClass()
{
    // s_class is declared before s_build, so it exists when the factory writes into it. Both are
    // function-local statics, so the class is built on the first call only.
    static objc::Class s_class = nullptr;
    static tKeyCapableClass s_build(s_class, "QorCocoaWindow", "NSWindow");
    return s_class;
}

objc::Class cocoaPanelClass()
{
    static objc::Class s_class = nullptr;
    static tKeyCapableClass s_build(s_class, "QorCocoaPanel", "NSPanel");
    return s_class;
}

objc::Class overlayPanelClass()
{
    static objc::Class s_class = nullptr;
    // Only a plain NSPanel subclass. It does not override canBecomeKey or canBecomeMain, unlike
    // the key-capable classes.
    static struct tBuild {
        GP::OBJC::ClassFactory factory{s_class};
        tBuild()
        {
            if (factory.generateUniqueClass("QorOverlayPanel", "NSPanel"))
                factory.doRegister();
        }
    } s_build;
    return s_class;
}

objc::Class windowDelegateClass()
{
    static objc::Class s_class = nullptr;
    static struct tBuild {
        GP::OBJC::ClassFactory factory{s_class};
        tBuild()
        {
            if (!factory.generateUniqueClass("QorCocoaWindowDelegateClass", "NSObject"))
                return;
            // The ivar holding the WindowImplBase pointer, read by delegateImpl and written by
            // createWindow and the detach paths.
            factory.addMemberVar("pImpl", sizeof(void*), 3, "^v");
            addTypedMethod(factory, "windowShouldClose:", &delegateShouldClose);
            addTypedMethod(factory, "windowWillClose:", &delegateWillClose);
            addTypedMethod(factory, "windowDidResize:", &delegateNotify<kEventWindowSize>);
            addTypedMethod(factory, "windowDidBecomeMain:", &delegateNotify<kEventWindowBecameMain>);
            addTypedMethod(factory, "windowDidResignMain:", &delegateResignMain);
            addTypedMethod(factory, "windowDidBecomeKey:", &delegateNotify<kEventWindowBecameKey>);
            addTypedMethod(factory, "windowDidResignKey:", &delegateResignKey);
            addTypedMethod(factory, "windowWillResize:toSize:", &delegateWillResize);
            // contentSizeChanged: is not an NSWindowDelegate method; it is registered on the same
            // class as the window callbacks.
            addTypedMethod(factory, "contentSizeChanged:", &delegateContentSizeChanged);
            factory.doRegister();
        }
    } s_build;
    return s_class;
}

// --- WindowImplBase

double WindowImplBase::topOfFirstScreen()
{
    const auto screens = appkit::Screen::screens();
    if (screens.empty())
        return 0;
    // The top of the first screen in AppKit's bottom-up space, used as h0 for every flip in this
    // file. It is rounded through float, and is 0 when there is no screen.
    return double(float(screens.front().frame.origin.y + screens.front().frame.size.height));
}

WindowImplBase::~WindowImplBase()
{
    // Unhooks this impl from its view so the view stops calling into a destroyed object.
    if (m_pView)
        View::detachImpl(m_pView);
}

bool WindowImplBase::isVisible() const
{
    if (m_pWindow) {
        if (!AppKitWindow::isVisible(m_pWindow))
            return false;
        // A window counts as visible only if AppKit shows it and its view, if any, is not hidden.
        // Without a window, the view's hidden flag decides.
        return !m_pView || !AppKitView::isHidden(m_pView);
    }
    return m_pView && !AppKitView::isHidden(m_pView);
}

void WindowImplBase::setTitle(const char* title)
{
    // A null title is set as the empty string.
    if (m_pWindow)
        AppKitWindow::setTitle(m_pWindow, title ? title : "");
}

void WindowImplBase::setCursor(void* cursor)
{
    // The cursor is both remembered and applied to the system immediately.
    m_pCursor = cursor;
    CursorManager::setSystemCursor(cursor);
}

void WindowImplBase::resetCursor()
{
    m_pCursor = nullptr;
    CursorManager::resetSystemCursor();
}

void WindowImplBase::show(bool visible)
{
    if (!m_pWindow)
        return;
    // Hiding orders the window out without closing it.
    if (!visible)
        AppKitWindow::orderOut(m_pWindow);
    else if (objc::isKindOf(m_pWindow, overlayPanelClass()))
        // An overlay floats over its parent and must not take the keyboard from it.
        AppKitWindow::orderFront(m_pWindow);
    else
        // A shown window takes the keyboard and, if it can, the menu, as a user expects.
        AppKitWindow::makeKeyAndOrderFront(m_pWindow);
}

void WindowImplBase::activate()
{
    if (m_pWindow)
        AppKitWindow::orderFront(m_pWindow);
}

void WindowImplBase::destroy()
{
    // The destroyed event goes out first, while the window and view are still attached.
    sendEvent(kEventWindowDestroyed, nullptr, false);
    id window = m_pWindow;
    if (m_pView) {
        id view = m_pView;
        // The members are cleared before detachImpl, so no call made during the detach finds the
        // old view or window. Without a view, m_pWindow is left as is.
        m_pView = nullptr;
        m_pWindow = nullptr;
        View::detachImpl(view);
    }
    // The pool is declared after the detach, so objects autoreleased by close are freed when
    // destroy returns, after onViewDestroyed.
    objc::AutoreleasePool pool;
    // Released on close; the view goes with it once the pool drains.
    AppKitWindow::close(window);
    onViewDestroyed();
}

void WindowImplBase::onViewDestroyed()
{
    WindowBase& window = getWindow();
    // Ownership of this impl moves into `self`. When `self` goes out of scope, this object is
    // deleted, which is why nothing follows.
    std::unique_ptr<DETAIL::WindowImpl> self = window.onImplDestroyed();
    if (deletesWindowObject())
        delete &window;
    // `self` (this platform part) ends here; nothing of it is touched afterwards.
}

void WindowImplBase::minimize()
{
    AppKitWindow::miniaturize(m_pWindow);
}

void WindowImplBase::normalSize()
{
    // Deminiaturizing happens only when the window is minimized, so a normal window is left
    // untouched.
    if (m_pWindow && AppKitWindow::isMiniaturized(m_pWindow))
        AppKitWindow::deminiaturize(m_pWindow);
}

void WindowImplBase::idealSize()
{
    // Zooms only when the window is neither minimized nor already zoomed, so calling twice does
    // not toggle back.
    if (m_pWindow && !AppKitWindow::isMiniaturized(m_pWindow) && !AppKitWindow::isZoomed(m_pWindow))
        AppKitWindow::zoom(m_pWindow);
}

bool WindowImplBase::isMinimized() const
{
    return AppKitWindow::isMiniaturized(m_pWindow);
}

bool WindowImplBase::isNormalSize() const
{
    // Without a window, the state is always reported as normal size.
    return !m_pWindow || !AppKitWindow::isMiniaturized(m_pWindow);
}

bool WindowImplBase::isIdealSize() const
{
    return m_pWindow ? AppKitWindow::isZoomed(m_pWindow) : DETAIL::WindowImpl::isIdealSize();
}

void WindowImplBase::invalidate()
{
    // Falls back to the window's content view when no view of ours is attached.
    AppKitView::setNeedsDisplay(m_pView ? m_pView : AppKitWindow::contentView(m_pWindow), true);
}

void WindowImplBase::invalidateRect(const GP::Rect& r)
{
    AppKitView::setNeedsDisplayInRect(m_pView, {{double(r.left), double(r.top)}, {double(r.width()), double(r.height())}});
}

void WindowImplBase::update()
{
    AppKitWindow::displayIfNeeded(m_pWindow);
}

void WindowImplBase::onSetParent(WindowBase* parent)
{
    // Reparenting applies only to view-based parts with a parent that exposes a view.
    if (!m_pView || !parent)
        return;
    id parentView = static_cast<id>(parent->getNSView());
    if (!parentView)
        return;
    // The retain keeps the view alive between removeFromSuperview, which releases it, and
    // addSubview, which retains it again.
    objc::retain(m_pView);
    AppKitView::removeFromSuperview(m_pView);
    AppKitView::addSubview(parentView, m_pView);
    objc::release(m_pView);
}

void WindowImplBase::getRect(GP::Rect& rect, bool client) const
{
    const double h0 = topOfFirstScreen();
    if (m_pWindow) {
        // Windows report their frame, or their content rect when client is set, flipped into
        // top-down screen space.
        rect = flippedRect(client ? AppKitWindow::contentRect(m_pWindow) : AppKitWindow::frame(m_pWindow), h0);
        return;
    }
    if (!m_pView) {
        rect = {};
        return;
    }
    // A view alone is converted from its superview into window coordinates, then into screen
    // coordinates when it is in a window.
    NSRect r = AppKitView::convertRectToView(AppKitView::superview(m_pView), AppKitView::frame(m_pView), nullptr);
    if (id window = AppKitView::window(m_pView))
        r = AppKitWindow::convertRectToScreen(window, r);
    rect = flippedRect(r, h0);
}

void WindowImplBase::setRect(const GP::Rect& rect, bool client)
{
    // Marks the old area in the superview for repainting before the view moves or resizes.
    if (m_pView)
        AppKitView::setNeedsDisplayInRect(AppKitView::superview(m_pView), AppKitView::frame(m_pView));
    if (m_pWindow) {
        NSRect r = fromUI(rect, topOfFirstScreen());
        // For a client rect, the frame grows around the given content rect, so the content lands
        // exactly at rect.
        if (client)
            r = AppKitWindow::frameRectForContentRect(m_pWindow, r);
        AppKitWindow::setFrame(m_pWindow, r, true);
        return;
    }
    if (!m_pView)
        return;
    // A view alone only changes size; rect's position is not applied here.
    withoutAutoresizing(m_pView, [&] { AppKitView::setFrameSize(m_pView, {double(rect.width()), double(rect.height())}); });
    AppKitView::setNeedsDisplay(m_pView, true);
}

GP::Point WindowImplBase::getPosition(bool client) const
{
    GP::Rect r;
    getRect(r, client);
    return {r.left, r.top};
}

void WindowImplBase::setPosition(const GP::Point& p, bool client)
{
    const double h0 = topOfFirstScreen();
    if (m_pWindow) {
        NSPoint origin;
        if (client) {
            // Places the content's top-left at p. With h0 = 900, content height 300 and p.y = 100,
            // the content origin y is 500; the frame origin is derived from that content rect.
            NSRect content = AppKitWindow::contentRect(m_pWindow);
            content.origin = {double(p.x), h0 - content.size.height - double(p.y)};
            origin = AppKitWindow::frameRectForContentRect(m_pWindow, content).origin;
        } else {
            origin = {double(p.x), h0 - AppKitWindow::frame(m_pWindow).size.height - double(p.y)};
        }
        AppKitWindow::setFrameOrigin(m_pWindow, origin);
        return;
    }
    if (!m_pView)
        return;
    // Views take p unflipped as their frame origin in the superview.
    withoutAutoresizing(m_pView, [&] { AppKitView::setFrameOrigin(m_pView, {double(p.x), double(p.y)}); });
    AppKitView::setNeedsDisplay(m_pView, true);
}

GP::Point WindowImplBase::getSize(bool client) const
{
    NSSize s;
    if (m_pWindow)
        s = (client ? AppKitWindow::contentRect(m_pWindow) : AppKitWindow::frame(m_pWindow)).size;
    else if (m_pView)
        s = AppKitView::frame(m_pView).size;
    return {std::int32_t(s.width), std::int32_t(s.height)};
}

void WindowImplBase::setSize(const GP::Point& size, bool client)
{
    if (m_pView)
        AppKitView::setNeedsDisplayInRect(AppKitView::superview(m_pView), AppKitView::frame(m_pView));
    if (m_pWindow) {
        NSRect r = client ? AppKitWindow::contentRect(m_pWindow) : AppKitWindow::frame(m_pWindow);
        // The top edge is kept fixed while the height changes. With origin y = 500 and height 300,
        // the top is 800; a new height of 400 moves the origin to 400.
        const double top = r.origin.y + r.size.height;
        r.size = {double(size.x), double(size.y)};
        r.origin.y = top - r.size.height;
        if (client)
            r = AppKitWindow::frameRectForContentRect(m_pWindow, r);
        AppKitWindow::setFrame(m_pWindow, r, true);
        return;
    }
    if (!m_pView)
        return;
    withoutAutoresizing(m_pView, [&] { AppKitView::setFrameSize(m_pView, {double(size.x), double(size.y)}); });
    AppKitView::setNeedsDisplay(m_pView, true);
}

float WindowImplBase::getBackingScaleFactor() const
{
    DETAIL::ApplicationLink* app = DETAIL::ApplicationLink::current();
    if (!app || !app->hasHighResolutionBacking() || !m_pView)
        return 1.0f;
    // The backing width of one point, for example 2 on a double-density display. The value is 1
    // when the application does not use high-resolution backing or no view is attached.
    return float(AppKitView::convertSizeToBacking(m_pView, {1, 1}).width);
}

void WindowImplBase::getState(WindowState& state)
{
    if (!m_pWindow)
        return;
    // showState is 2 for minimized, 1 for visible and 0 for hidden.
    state.showState = AppKitWindow::isMiniaturized(m_pWindow) ? 2 : AppKitWindow::isVisible(m_pWindow) ? 1 : 0;
    state.position = getPosition(false);
    state.size = getSize(true);
    // kind is 5 for panels, 4 for windows at level 3 (the level createWindow gives floating
    // windows without WorksWhenModal) and 3 otherwise.
    if (objc::isKindOf(m_pWindow, AppKitWindow::panelClass()))
        state.kind = 5;
    else
        state.kind = AppKitWindow::level(m_pWindow) == 3 ? 4 : 3;
}

void WindowImplBase::restoreState(const WindowState& state)
{
    if (!m_pWindow)
        return;
    const GP::Rect& bounds = DisplayManager::getDisplayBounds();
    // A saved size is applied only when positive and no larger than the display bounds. Size comes
    // before position because setPosition places the top edge using the current frame height.
    if (state.size.x > 0 && state.size.y > 0 && state.size.x <= bounds.width() && state.size.y <= bounds.height())
        setSize(state.size, true);
    // A coordinate below -9999 on either axis means no saved position.
    if (state.position.x >= -9999 && state.position.y >= -9999)
        setPosition(state.position, false);
    if (state.showState == 0) {
        AppKitWindow::orderOut(m_pWindow);
        return;
    }
    // Minimizing follows ordering front, so a hidden window is first shown and then minimized.
    if (!AppKitWindow::isVisible(m_pWindow))
        AppKitWindow::orderFront(m_pWindow);
    if (state.showState == 2)
        AppKitWindow::miniaturize(m_pWindow);
}

namespace {

// The screen offset of the view's top-left, as toScreen adds it.
bool viewScreenOffset(id view, double h0, GP::Point& offset)
{
    if (!view)
        return false;
    // The offset is the view's top-left in top-down screen space. Its y comes from the screen
    // rect's bottom-up origin plus the view height, flipped against h0.
    const NSRect inWindow = AppKitView::convertRectToView(AppKitView::superview(view), AppKitView::frame(view), nullptr);
    const NSRect screen = AppKitWindow::convertRectToScreen(AppKitView::window(view), inWindow);
    offset.x = std::int32_t(screen.origin.x);
    offset.y = std::int32_t(h0 - (screen.origin.y + AppKitView::frame(view).size.height));
    return true;
}

} // namespace

// Without a view, the point is left unchanged.
void WindowImplBase::toScreen(GP::Point& p) const
{
    GP::Point offset;
    if (!viewScreenOffset(m_pView, topOfFirstScreen(), offset))
        return;
    p.x += offset.x;
    p.y += offset.y;
}

void WindowImplBase::toScreen(GP::Rect& r) const
{
    GP::Point offset;
    if (viewScreenOffset(m_pView, topOfFirstScreen(), offset))
        r.moveBy(offset.x, offset.y);
}

void WindowImplBase::fromScreen(GP::Point& p) const
{
    GP::Point offset;
    if (!viewScreenOffset(m_pView, topOfFirstScreen(), offset))
        return;
    p.x -= offset.x;
    p.y -= offset.y;
}

void WindowImplBase::setKeyFocus()
{
    // The window is made key first, then the view becomes its first responder.
    AppKitWindow::makeKeyWindow(m_pWindow);
    if (m_pView)
        AppKitWindow::makeFirstResponder(AppKitView::window(m_pView), m_pView);
}

bool WindowImplBase::releaseKeyFocus()
{
    // Dropping the first responder always reports success.
    if (m_pView)
        AppKitWindow::makeFirstResponder(AppKitView::window(m_pView), nullptr);
    return true;
}

void WindowImplBase::setTrackMouseGlobal(bool on)
{
    // Only views whose class responds to setAlwaysInterceptMouse: receive the message; any other
    // view is left alone.
    if (m_pView && objc::respondsTo(m_pView, objc::selector("setAlwaysInterceptMouse:")))
        objc::send<void>(m_pView, objc::selector("setAlwaysInterceptMouse:"), on);
}

void WindowImplBase::startRelativeMouseMove()
{
    // The cursor stays hidden until stopRelativeMouseMove unhides it.
    m_bRelativeMouse = true;
    appkit::Cursor::hide();
    std::int32_t dx = 0, dy = 0;
    platform::cg::CGGetLastMouseDelta(&dx, &dy);
}

void WindowImplBase::stopRelativeMouseMove()
{
    m_bRelativeMouse = false;
    appkit::Cursor::unhide();
}

void WindowImplBase::textInputResetMarkedRange()
{
    appkit::InputSystem::discardMarkedText();
}

void WindowImplBase::setModified(bool modified)
{
    AppKitWindow::setDocumentEdited(m_pWindow, modified);
}

bool WindowImplBase::createWindowAndAttach(const CreateData& data, eWindowClass cls)
{
    return createWindow(data, cls, true);
}

void WindowImplBase::attach(id view, id window)
{
    m_pView = view;
    m_pWindow = window;
}

void WindowImplBase::attachWindow(id window)
{
    m_pWindow = window;
}

DeviceContext* WindowImplBase::attachDCTo(platform::cg::CGContextRef context)
{
    if (!m_pDeviceContext)
        m_pDeviceContext = std::make_unique<DeviceContext>(0, 0);
    m_pDeviceContext->attachOSHandle(context);
    return m_pDeviceContext.get();
}

void WindowImplBase::detachDC()
{
    if (m_pDeviceContext)
        m_pDeviceContext->detachOSHandle();
}

void WindowImplBase::fireViewMovedToWindowListener()
{
    if (!m_listener)
        return;
    // The listener is moved out before it runs, so it fires once, and the listener may install a
    // new one without that one being called here.
    auto listener = std::move(m_listener);
    m_listener = nullptr;
    listener();
}

id WindowImplBase::getViewWindowParentRef() const
{
    return AppKitView::window(m_pView);
}

void WindowImplBase::detachDelegate()
{
    // The window stops messaging the delegate before m_pDelegate is released and set to null.
    AppKitWindow::setDelegate(m_pWindow, nullptr);
    objc::release(std::exchange(m_pDelegate, nullptr));
}

bool WindowImplBase::createWindow(const CreateData& data, eWindowClass cls, bool withView)
{
    const double h0 = topOfFirstScreen();
    // Without kSizeGiven, the content is 400x300. It starts at the top of the first screen, and
    // the real origin is set further down.
    NSSize size{400, 300};
    if (data.flags & CreateData::kSizeGiven)
        size = {double(data.rect.width()), double(data.rect.height())};
    const NSRect content{{0, h0 - size.height}, size};
    const std::uint32_t s = data.style;
    std::uint64_t mask = styleMaskFor(s, cls);
    // An auto-delete window object is deleted when this part ends (see onViewDestroyed).
    if (getWindow().isAutoDelete())
        setDeleteWindowObject(true);

    objc::Class windowClass = cocoaWindowClass();
    if (cls == eOverlayPanel || cls == ePanel) {
        mask |= appkit::WindowStyleMask::UtilityWindow;
        windowClass = cls == eOverlayPanel ? overlayPanelClass() : cocoaPanelClass();
    }
    id window = AppKitWindow::create(content, mask, windowClass);
    if (!window)
        return false;
    // An overlay becomes a child of its parent's window, so it moves with the parent.
    if (cls == eOverlayPanel && (data.flags & CreateData::kParentGiven) && data.parent)
        if (id parentWindow = static_cast<id>(data.parent->getOSHandle()))
            AppKitWindow::addChildWindow(parentWindow, window);
    if (cls == ePanel && (s & kWindowStyle::WorksWhenModal))
        AppKitWindow::setWorksWhenModal(window, true);
    AppKitWindow::setReleasedWhenClosed(window, true);

    // TopLevel is applied after the floating and panel levels, so it overrides them.
    if (cls == ePanel || cls == eOverlayPanel || (s & kWindowStyle::Floating))
        AppKitWindow::setLevel(window, (s & kWindowStyle::WorksWhenModal) ? 101 : 3);
    if (s & kWindowStyle::TopLevel)
        AppKitWindow::setLevel(window, 1000);

    const double x = (data.flags & CreateData::kPositionGiven) ? double(data.rect.left) : 100;
    const double top = (data.flags & CreateData::kPositionGiven) ? double(data.rect.top) : 100;
    // Position is given as a top-left, defaulting to 100,100. With h0 = 900, a frame height of 320
    // and a top of 100, the frame origin y is 480.
    AppKitWindow::setFrameOrigin(window, {x, h0 - AppKitWindow::frame(window).size.height - top});

    if (s & kWindowStyle::Transparent) {
        AppKitWindow::setOpaque(window, false);
        AppKitWindow::setBackgroundClear(window, true);
        getWindow().setAlphaBlending(true);
    }
    if (data.flags & CreateData::kTitleGiven)
        AppKitWindow::setTitle(window, data.title.empty() ? "" : data.title.data());

    if (withView) {
        id view = View::createWithImplAndSize(this, size);
        if (!view) {
            // Nothing of the window is left behind.
            AppKitWindow::setReleasedWhenClosed(window, false);
            AppKitWindow::close(window);
            objc::release(window);
            return false;
        }
        AppKitView::setAutoresizingMask(view, 18);
        AppKitView::addSubview(AppKitWindow::contentView(window), view);
        // The view is attached and made the window delegate. Focus is cleared so no view is first
        // responder until one asks.
        attach(view, window);
        AppKitWindow::setDelegate(window, view);
        AppKitWindow::setInitialFirstResponder(window, nullptr);
        AppKitWindow::makeFirstResponder(window, nullptr);
        // Balances the reference createWithImplAndSize handed over; the content view holds the
        // view from here on.
        objc::release(view);
    } else {
        // The delegate is owned through m_pDelegate and released in detachDelegate. Its pImpl ivar
        // lets the callbacks above reach this impl.
        m_pDelegate = objc::send<id>(objc::alloc(windowDelegateClass()), objc::selector("init"));
        GP::OBJC::setIvarPtr(m_pDelegate, "pImpl", reinterpret_cast<id>(this));
        AppKitWindow::setDelegate(window, m_pDelegate);
        AppKitWindow::setInitialFirstResponder(window, nullptr);
        AppKitWindow::makeFirstResponder(window, nullptr);
        attachWindow(window);
    }
    // The created event is sent only after the window, and any view or delegate, is fully
    // attached.
    sendEvent(kEventWindowCreated, nullptr, false);
    return true;
}

// --- WindowImpl, StandaloneWindowImpl, DialogImpl

WindowImpl::~WindowImpl()
{
    // pImpl is cleared before detaching, so a delegate callback that comes late finds no impl.
    if (m_pDelegate) {
        GP::OBJC::setIvarPtr(m_pDelegate, "pImpl", nullptr);
        detachDelegate();
    }
}

void WindowImpl::destroy()
{
    // The delegate is unhooked before the base destroy closes the window, so delegateWillClose
    // finds no impl and does not destroy this part a second time.
    if (m_pDelegate) {
        GP::OBJC::setIvarPtr(m_pDelegate, "pImpl", nullptr);
        detachDelegate();
    }
    WindowImplBase::destroy();
}

void StandaloneWindowImpl::setFullScreenMode(const GP::Point&)
{
    // Toggles only when the current state differs, so repeated calls do not switch back. A size
    // event follows the toggle.
    if (!m_pWindow || isFullScreenMode())
        return;
    AppKitWindow::toggleFullScreen(m_pWindow);
    sendEvent(kEventWindowSize, nullptr, false);
}

bool StandaloneWindowImpl::isFullScreenMode() const
{
    return m_pWindow && (AppKitWindow::styleMask(m_pWindow) & appkit::WindowStyleMask::FullScreen) != 0;
}

void StandaloneWindowImpl::resetFullScreenMode()
{
    if (!m_pWindow || !isFullScreenMode())
        return;
    AppKitWindow::toggleFullScreen(m_pWindow);
    sendEvent(kEventWindowSize, nullptr, false);
}

bool StandaloneWindowImpl::createWindowAndAttach(const CreateData& data, eWindowClass cls)
{
    if (!createWindow(data, cls, true))
        return false;
    // Only resizable windows (not FixedSize) may enter full screen as a primary window.
    if (m_pWindow && !(data.style & kWindowStyle::FixedSize))
        AppKitWindow::setCollectionBehavior(m_pWindow, appkit::WindowCollectionBehavior::FullScreenPrimary);
    return true;
}

void DialogImpl::stopModal()
{
    // Stops the application's modal session only when this dialog is modal.
    if (m_bModal)
        appkit::Application::stopModal();
}

} // namespace Qor::UIA::COCOA
