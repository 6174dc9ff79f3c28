/*
 * Builds and registers a run-time NSView subclass once, and supplies its methods as plain
 * functions. These functions find the window's platform part through the pImpl instance variable
 * and forward AppKit calls to it as numbered events through sendEvent. The same view also serves
 * as its window's delegate, handling the close, main, key and resize callbacks, while its input
 * and drag methods come from addInputMethods and addDragMethods. Each view owns a TextInputState,
 * allocated in its initializer and freed in dealloc. Once pImpl is null, the methods send nothing.
 */
#include "uia/CocoaView.h"

#include "gp/ObjCIvars.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/Pasteboard.h"
#include "platform/appkit/View.h"
#include "platform/appkit/Window.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/objc/NSObject.h"
#include "uia/ApplicationLink.h"
#include "uia/CocoaMethods.h"
#include "uia/CocoaViewInput.h"
#include "uia/CocoaWindowImpl.h"
#include "uia/CursorManager.h"
#include "uia/EventIds.h"
#include "uia/InternalClipBoardFormat.h"

#include <any>
#include <utility>

namespace Qor::UIA::COCOA {

namespace appkit = platform::appkit;
namespace objc = platform::objc;
using platform::foundation::NSRect;
using platform::foundation::NSSize;
using AppKitView = appkit::View;
using AppKitWindow = appkit::Window;
using objc::id;
using objc::SEL;

namespace {

// Set through the class factory built in viewClass; createWithImplAndSize returns null while it is
// null.
objc::Class g_viewClass = nullptr;
// A one-shot test switch, consumed by createWithImplAndSize.
bool g_failNextCreation = false;

// Counts the windowWillClose calls being handled, so a close raised during one of them is ignored.
int& closeDepth()
{
    static int s_depth = 0;
    return s_depth;
}

void viewNotify(id self, std::uint32_t event)
{
    // No event is sent when the view has been detached from its platform part.
    if (WindowImplBase* impl = View::impl(self))
        impl->sendEvent(event, nullptr, false);
}

id viewInitWithImpl(id self, SEL, void* implPointer, NSSize size)
{
    // The frame starts at the origin with the requested size; the rest of the setup runs only if
    // the superclass initializer returned an object.
    self = objc::sendSuper<id>(self, g_viewClass, objc::selector("initWithFrame:"), NSRect{{0, 0}, size});
    if (self) {
        GP::OBJC::setIvarPtr(self, "pImpl", static_cast<id>(implPointer));
        // Owned by the view and deleted in dealloc, after the frame observer it holds has been
        // removed.
        auto* state = new TextInputState();
        GP::OBJC::setIvarPtr(self, "pTextInputState", reinterpret_cast<id>(state));
        AppKitView::registerForDraggedTypes(self, {appkit::PasteboardTypes::kUTF8PlainText,
                                                   appkit::PasteboardTypes::kFileURL,
                                                   InternalClipBoardFormat::FormatHandle().type()});
        AppKitView::addTrackingArea(self, {AppKitView::bounds(self), 0x647, self});
        // The notification centre reports frame changes of any view, so the handler compares the
        // notification's object with this view before sending frameDidChanged:.
        state->frameObserver = platform::foundation::NotificationCenter::defaultCenter().addObserver(
            AppKitView::kFrameDidChangeNotification, [self](const platform::foundation::Notification& n) {
                const id* object = std::any_cast<id>(&n.object);
                if (object && *object == self)
                    objc::send<void>(self, objc::selector("frameDidChanged:"), self);
            });
        AppKitView::setWantsLayer(self, true);
        AppKitView::setLayerOpaque(self, true);
    }
    if (self)
        GP::OBJC::setIvarPtr(self, "pEventMonitor", nullptr);
    return self;
}

void viewDealloc(id self, SEL cmd)
{
    // The observer is removed before the state is deleted, since the state holds its token; the
    // retained current key event is also released here.
    TextInputState* state = textInputState(self);
    if (state) {
        platform::foundation::NotificationCenter::defaultCenter().removeObserver(state->frameObserver);
        objc::release(state->currentKeyEvent);
        delete state;
        GP::OBJC::setIvarPtr(self, "pTextInputState", nullptr);
    }
    // Clears the shared drag record if it still names this view, so the record never refers to a
    // freed view.
    forgetDragView(self);
    WindowImplBase* impl = View::impl(self);
    // Modal platform parts get no destroyed event here. For the others, pImpl is cleared first, so
    // any view method called while the event runs sees no platform part.
    if (impl && !impl->isModal()) {
        GP::OBJC::setIvarPtr(self, "pImpl", nullptr);
        impl->sendEvent(kEventWindowDestroyed, nullptr, false);
        impl->onViewDestroyed();
    }
    // The superclass dealloc runs last, after the view's own resources have been freed.
    objc::sendSuper<void>(self, g_viewClass, cmd);
}

bool viewYes(id, SEL)
{
    return true;
}

bool viewAcceptsFirstMouse(id, SEL, id)
{
    return true;
}

bool viewIsOpaque(id self, SEL)
{
    WindowImplBase* impl = View::impl(self);
    // The view is opaque only when it has a platform part whose window does not blend alpha.
    return impl && !impl->getWindow().hasAlphaBlending();
}

void viewDrawRect(id self, SEL, NSRect rect)
{
    WindowImplBase* impl = View::impl(self);
    if (!impl)
        return;
    platform::cg::CGContextRef context = appkit::GraphicsContext::current();
    DeviceContext* dc = impl->attachDCTo(context);
    DETAIL::ApplicationLink* app = DETAIL::ApplicationLink::current();
    // The backing scale applies only when the application reports high-resolution backing; a
    // factor of 2 scales the device context by 2 on both axes, and otherwise it stays at 1.
    const float scale = app && app->hasHighResolutionBacking() ? impl->getBackingScaleFactor() : 1.0f;
    dc->setScale(scale, scale);
    // Drawing is clipped to the dirty rectangle, which is also passed on as the paint area.
    platform::cg::CGContextClipToRect(context, rect);
    PaintEventData paint;
    paint.context = dc;
    paint.x = rect.origin.x;
    paint.y = rect.origin.y;
    paint.width = rect.size.width;
    paint.height = rect.size.height;
    impl->sendEvent(kEventWindowPaint, &paint, false);
    // The context stays attached only for the length of the paint event.
    impl->detachDC();
}

void viewSetFrameSize(id self, SEL cmd, NSSize size)
{
    // The superclass runs first, so the size event already sees the new frame.
    objc::sendSuper<void>(self, g_viewClass, cmd, size);
    viewNotify(self, kEventWindowSize);
}

void viewSetFrameOrigin(id self, SEL cmd, platform::foundation::NSPoint origin)
{
    // The superclass runs first, so the position event already sees the new origin.
    objc::sendSuper<void>(self, g_viewClass, cmd, origin);
    viewNotify(self, kEventWindowPosition);
}

void viewFrameDidChange(id self, SEL, id)
{
    viewNotify(self, kEventWindowSize);
}

void viewDidChangeBackingProperties(id self, SEL)
{
    WindowImplBase* impl = View::impl(self);
    DETAIL::ApplicationLink* app = DETAIL::ApplicationLink::current();
    if (!impl || !app || !app->hasHighResolutionBacking() || !AppKitView::window(self))
        return;
    BackingScaleEventData data;
    // The backing size of a 1 x 1 rectangle gives the scale, for example 2 on a display with two
    // backing pixels per point.
    data.scale = float(AppKitView::convertSizeToBacking(self, {1, 1}).width);
    impl->sendEvent(kEventWindowBackingScale, &data, false);
}

void viewDidMoveToWindow(id self, SEL)
{
    WindowImplBase* impl = View::impl(self);
    // Fires only once the view is in a window and a listener has been set.
    if (impl && AppKitView::window(self) && impl->hasViewMovedToWindowListener())
        impl->fireViewMovedToWindowListener();
}

void viewCursorUpdate(id self, SEL cmd, id event)
{
    WindowImplBase* impl = View::impl(self);
    // A cursor set on the platform part wins; otherwise the cursor update goes to the next
    // responder.
    if (impl && impl->getCursor()) {
        CursorManager::setSystemCursor(impl->getCursor());
        return;
    }
    objc::send<void>(objc::send<id>(self, objc::selector("nextResponder")), cmd, event);
}

// --- Window delegate

bool viewWindowShouldClose(id self, SEL, id)
{
    WindowImplBase* impl = View::impl(self);
    // A detached view lets the window close.
    return !impl || mayClose(*impl);
}

void viewWindowWillClose(id self, SEL, id)
{
    // While one close is being handled, a nested windowWillClose does nothing.
    if (closeDepth() > 0)
        return;
    WindowImplBase* impl = View::impl(self);
    if (!impl)
        return;
    ++closeDepth();
    // Modal platform parts are only detached. The others get the destroyed event while still
    // attached, are then detached, and are told the view is gone.
    if (impl->isModal()) {
        GP::OBJC::setIvarPtr(self, "pImpl", nullptr);
    } else {
        impl->sendEvent(kEventWindowDestroyed, nullptr, false);
        GP::OBJC::setIvarPtr(self, "pImpl", nullptr);
        impl->onViewDestroyed();
    }
    --closeDepth();
}

void viewDidBecomeMain(id self, SEL, id)
{
    viewNotify(self, kEventWindowBecameMain);
}

void viewDidResignMain(id self, SEL, id)
{
    viewNotify(self, kEventWindowResignedMain);
}

void viewDidBecomeKey(id self, SEL, id)
{
    viewNotify(self, kEventWindowBecameKey);
}

void viewDidResignKey(id self, SEL, id)
{
    // The view's order: stopped being key, then deactivated.
    viewNotify(self, kEventWindowResignedKey);
    viewNotify(self, kEventWindowDeactivate);
}

NSSize viewWindowWillResize(id self, SEL, id window, NSSize proposed)
{
    WindowImplBase* impl = View::impl(self);
    // Without a platform part, the proposed size stands.
    return impl ? limitedFrameSize(*impl, window, proposed) : proposed;
}

} // namespace

TextInputState* textInputState(id view)
{
    return reinterpret_cast<TextInputState*>(GP::OBJC::getIvarPtr(view, "pTextInputState"));
}

objc::Class View::viewClass()
{
    // Built on the first call through a function-local static, so the class is generated and
    // registered at most once per process.
    static struct tBuild {
        GP::OBJC::ClassFactory factory{g_viewClass};
        tBuild()
        {
            // If generation fails, nothing is added or registered.
            if (!factory.generateUniqueClass("QorCocoaView", "NSView"))
                return;
            factory.addProtocol("NSTextInputClient");
            factory.addProtocol("NSDraggingSource");
            // Three pointer-sized instance variables, read and written by name elsewhere in this
            // code.
            factory.addMemberVar("pImpl", sizeof(void*), 3, "^v");
            factory.addMemberVar("pEventMonitor", sizeof(void*), 3, "@");
            factory.addMemberVar("pTextInputState", sizeof(void*), 3, "^v");
            // addTypedMethod adds selectors NSView does not have, with a type encoding taken from
            // the function; overrideMethod replaces inherited selectors, which it finds by lookup.
            addTypedMethod(factory, "initWithImpl:andSize:", &viewInitWithImpl);
            overrideMethod(factory, "dealloc", &viewDealloc);
            overrideMethod(factory, "isFlipped", &viewYes);
            overrideMethod(factory, "wantsDefaultClipping", &viewYes);
            overrideMethod(factory, "acceptsFirstResponder", &viewYes);
            overrideMethod(factory, "acceptsFirstMouse:", &viewAcceptsFirstMouse);
            overrideMethod(factory, "becomeFirstResponder", &viewYes);
            addTypedMethod(factory, "canBecomeKeyView", &viewYes);
            overrideMethod(factory, "isOpaque", &viewIsOpaque);
            overrideMethod(factory, "drawRect:", &viewDrawRect);
            overrideMethod(factory, "setFrameSize:", &viewSetFrameSize);
            overrideMethod(factory, "setFrameOrigin:", &viewSetFrameOrigin);
            addTypedMethod(factory, "frameDidChanged:", &viewFrameDidChange);
            overrideMethod(factory, "viewDidChangeBackingProperties", &viewDidChangeBackingProperties);
            overrideMethod(factory, "viewDidMoveToWindow", &viewDidMoveToWindow);
            overrideMethod(factory, "cursorUpdate:", &viewCursorUpdate);
            // The window-delegate methods are added to the view class, so the view itself can
            // serve as its window's delegate.
            addTypedMethod(factory, "windowShouldClose:", &viewWindowShouldClose);
            addTypedMethod(factory, "windowWillClose:", &viewWindowWillClose);
            addTypedMethod(factory, "windowDidBecomeMain:", &viewDidBecomeMain);
            addTypedMethod(factory, "windowDidResignMain:", &viewDidResignMain);
            addTypedMethod(factory, "windowDidBecomeKey:", &viewDidBecomeKey);
            addTypedMethod(factory, "windowDidResignKey:", &viewDidResignKey);
            addTypedMethod(factory, "windowWillResize:toSize:", &viewWindowWillResize);
            // The input and drag methods are added before doRegister.
            addInputMethods(factory);
            addDragMethods(factory);
            factory.doRegister();
        }
    } s_build;
    return g_viewClass;
}

id View::createWithImplAndSize(WindowImplBase* impl, const NSSize& size)
{
    // std::exchange both reads and resets the test switch, so only one creation fails.
    if (std::exchange(g_failNextCreation, false))
        return nullptr;
    objc::Class cls = viewClass();
    if (!cls)
        return nullptr;
    // The platform part pointer travels as void* to match the initializer's type encoding.
    return objc::send<id>(objc::alloc(cls), objc::selector("initWithImpl:andSize:"), static_cast<void*>(impl), size);
}

void View::detachImpl(id view)
{
    GP::OBJC::setIvarPtr(view, "pImpl", nullptr);
}

WindowImplBase* View::impl(id view)
{
    return reinterpret_cast<WindowImplBase*>(GP::OBJC::getIvarPtr(view, "pImpl"));
}

bool View::getDragViewData(DragViewData*& data)
{
    // Always returns true, pointing at the single shared record.
    data = &dragViewData();
    return true;
}

void View::failNextCreationForTests()
{
    g_failNextCreation = true;
}

} // namespace Qor::UIA::COCOA
