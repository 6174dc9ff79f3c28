/*
 * Implements the run-time NSView class. Each view object carries a tViewState holding its frame,
 * its retained subviews and back references to its superview and window. The static View functions
 * either read that state directly or send messages, so subclass overrides take part. A frame
 * change goes from setFrame: to setFrameOrigin: and setFrameSize:, which move or resize
 * autoresizing children, mark areas dirty and post the frame-change notification. Dirty areas are
 * converted to window coordinates and handed to Window::addDirtyRect. Point conversion climbs the
 * superview chain one frame at a time, inverting y wherever a view's flipping differs from its
 * superview's.
 */
#include "platform/appkit/View.h"

#include "platform/appkit/ClassRegistry.h"
#include "platform/appkit/ObjectState.h"
#include "platform/appkit/Window.h"
#include "platform/coregraphics/AffineTransform.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/objc/ClassTable.h"
#include "platform/objc/NSObject.h"

#include <algorithm>

namespace platform::appkit {
namespace {

// Per-view state stored in the object under the ivar named kIvar. The frame is in the superview's
// coordinates (the window's for a content view), and the size setters keep its size non-negative.
struct tViewState {
    static constexpr const char* kIvar = "_viewState";
    NSRect frame;
    objc::id superview = nullptr;       // back reference
    std::vector<objc::id> subviews;     // retained
    objc::id window = nullptr;          // back reference
    bool bHidden = false;
    NSUInteger autoresizingMask = 0;
    bool bWantsLayer = false;
    bool bLayerOpaque = false;
    std::vector<TrackingArea> trackingAreas;
    // Numbers handed out by addTrackingArea. Starting at 1 leaves 0 free, which addTrackingArea
    // returns for a nil view.
    NSInteger nextTrackingNumber = 1;
    std::vector<std::string> draggedTypes;
    // Filled only around a drawRect: call by the window's display pass.
    std::vector<NSRect> rectsBeingDrawn;
};

tViewState& state(objc::id view)
{
    return DETAIL::stateOrBlank<tViewState>(view);
}

objc::Class viewBase()
{
    return DETAIL::baseClasses().view;
}

// Interned on first use: views may be touched from static initialisers.
objc::SEL selSetFrameSize()
{
    static const objc::SEL s_sel = objc::selector("setFrameSize:");
    return s_sel;
}

objc::SEL selSetFrameOrigin()
{
    static const objc::SEL s_sel = objc::selector("setFrameOrigin:");
    return s_sel;
}

// Resizes the subviews that follow their superview's size.
void resizeSubviews(objc::id view, NSSize old)
{
    // Children follow the change in the parent's size, not its new absolute size. For example, a
    // parent going from 200 to 300 wide gives dw = 100: a WidthSizable child 150 wide becomes 250,
    // and a MinXMargin child at x 40 moves to 140 and keeps its width.
    const NSSize now = state(view).frame.size;
    const double dw = now.width - old.width, dh = now.height - old.height;
    if (dw == 0 && dh == 0)
        return;
    // A copy, because the setFrame messages below reach overrides that may add or remove subviews.
    const std::vector<objc::id> children = state(view).subviews;
    for (objc::id child : children) {
        const NSUInteger mask = state(child).autoresizingMask;
        NSRect f = state(child).frame;
        NSRect next = f;
        // WidthSizable wins when both bits are set. With neither bit (MaxXMargin alone included)
        // the child keeps its place on that axis. Sizes never go below zero.
        if (mask & AutoresizingMask::WidthSizable)
            next.size.width = std::max(0.0, f.size.width + dw);
        else if (mask & AutoresizingMask::MinXMargin)
            next.origin.x += dw;
        if (mask & AutoresizingMask::HeightSizable)
            next.size.height = std::max(0.0, f.size.height + dh);
        else if (mask & AutoresizingMask::MinYMargin)
            next.origin.y += dh;
        // Sent as messages, origin before size, and only for what actually changed, so an
        // unaffected child hears nothing.
        if (next.origin != f.origin)
            objc::send<void>(child, selSetFrameOrigin(), next.origin);
        if (next.size != f.size)
            objc::send<void>(child, selSetFrameSize(), next.size);
    }
}

// Observers match the object with std::any_cast<objc::id>.
void postFrameChanged(objc::id view)
{
    foundation::NotificationCenter::defaultCenter().post({View::kFrameDidChangeNotification, view});
}

objc::id viewInitWithFrame(objc::id self, objc::SEL, NSRect frame)
{
    state(self).frame = cg::standardized(frame);
    return self;
}

void viewDealloc(objc::id self, objc::SEL cmd)
{
    if (DETAIL::hasState<tViewState>(self)) {
        // The list is swapped out first, so each child is detached from a view that no longer
        // lists it. Every child loses its superview and window back references before this view's
        // retained reference to it is dropped.
        std::vector<objc::id> children;
        children.swap(state(self).subviews);
        for (objc::id child : children) {
            state(child).superview = nullptr;
            View::moveToWindow(child, nullptr);
            objc::release(child);
        }
        DETAIL::dropState<tViewState>(self);
    }
    // Chains to the base class's dealloc whether or not the view had state.
    objc::sendSuper<void>(self, viewBase(), cmd);
}

void viewSetFrame(objc::id self, objc::SEL, NSRect frame)
{
    // Origin goes first, so resizing and autoresizing run with the frame already in its new place.
    // Both steps are messages, so overrides of either setter hear a setFrame:.
    frame = cg::standardized(frame);
    objc::send<void>(self, selSetFrameOrigin(), frame.origin);
    objc::send<void>(self, selSetFrameSize(), frame.size);
}

void viewSetFrameSize(objc::id self, objc::SEL, NSSize size)
{
    // Negative sizes clamp to zero. An unchanged size returns before anything is invalidated or
    // posted.
    size.width = std::max(0.0, size.width);
    size.height = std::max(0.0, size.height);
    const NSSize old = state(self).frame.size;
    if (old == size)
        return;
    state(self).frame.size = size;
    // Needs the old size to compute the change, which is why the old size is kept before the new
    // one is stored.
    resizeSubviews(self, old);
    View::setNeedsDisplay(self, true);
    postFrameChanged(self);
}

void viewSetFrameOrigin(objc::id self, objc::SEL, NSPoint origin)
{
    if (state(self).frame.origin == origin)
        return;
    // The old area is invalidated in the superview before the move, and the new area through
    // setNeedsDisplay:, so both the uncovered and the newly covered parts are redrawn.
    if (objc::id super = state(self).superview)
        View::setNeedsDisplayInRect(super, state(self).frame);
    state(self).frame.origin = origin;
    View::setNeedsDisplay(self, true);
    postFrameChanged(self);
}

void viewSetNeedsDisplay(objc::id self, objc::SEL, bool needed)
{
    // Passing false does nothing; dirty areas are only ever added.
    if (needed)
        View::setNeedsDisplayInRect(self, View::bounds(self));
}

void viewSetNeedsDisplayInRect(objc::id self, objc::SEL, NSRect rect)
{
    objc::id window = state(self).window;
    // A view outside a window records nothing. Otherwise the rect is clipped to the bounds and
    // converted to window coordinates before it joins the window's dirty list.
    if (!window || cg::isEmpty(cg::standardized(rect)))
        return;
    Window::addDirtyRect(window, View::convertRectToView(self, cg::intersection(rect, View::bounds(self)), nullptr));
}

objc::id viewNextResponder(objc::id self, objc::SEL)
{
    // Superview first, then the window, so a content view's responder chain continues to its
    // window.
    return state(self).superview ? state(self).superview : state(self).window;
}

bool viewPerformKeyEquivalent(objc::id self, objc::SEL cmd, objc::id event)
{
    // Offered to each subview in list order until one claims the event. Sending the same selector
    // recurses through any overrides. The copy guards against handlers changing the list.
    const std::vector<objc::id> children = state(self).subviews;
    for (objc::id child : children)
        if (objc::send<bool>(child, cmd, event))
            return true;
    return false;
}

// Default method bodies registered below. nothing returns a value-initialized R, and answer
// returns a fixed bool. The extra parameters mirror the message's arguments and are ignored.
template <typename R, typename... Args>
R nothing(objc::id, objc::SEL, Args...)
{
    if constexpr (!std::is_void_v<R>)
        return R{};
}

template <bool Answer, typename... Args>
bool answer(objc::id, objc::SEL, Args...)
{
    return Answer;
}

// A content view's superview is the window, whose coordinates are not flipped.
bool flipsAgainstSuperview(objc::id view)
{
    // True when exactly one of the view and its superview is flipped, since only then does y need
    // inverting at this step.
    objc::id super = state(view).superview;
    return View::isFlipped(view) != (super ? View::isFlipped(super) : false);
}

NSPoint toSuperview(objc::id view, NSPoint p)
{
    const NSRect f = state(view).frame;
    // Example: a frame at (10, 20) with height 100, flipped against its superview, maps the local
    // point (5, 30) to (15, 90).
    if (flipsAgainstSuperview(view))
        return {f.origin.x + p.x, f.origin.y + f.size.height - p.y};
    return {f.origin.x + p.x, f.origin.y + p.y};
}

NSPoint fromSuperview(objc::id view, NSPoint p)
{
    const NSRect f = state(view).frame;
    // The inverse of toSuperview: with the same frame, (15, 90) maps back to (5, 30).
    if (flipsAgainstSuperview(view))
        return {p.x - f.origin.x, f.size.height - (p.y - f.origin.y)};
    return {p.x - f.origin.x, p.y - f.origin.y};
}

NSPoint toWindow(objc::id view, NSPoint p)
{
    // Applies each frame from the view up to the content view, whose frame is already in window
    // coordinates.
    for (objc::id v = view; v; v = state(v).superview)
        p = toSuperview(v, p);
    return p;
}

NSPoint fromWindow(objc::id view, NSPoint p)
{
    // The chain is gathered leaf first, then applied from the outermost view inward, the reverse
    // of toWindow.
    std::vector<objc::id> chain;
    for (objc::id v = view; v; v = state(v).superview)
        chain.push_back(v);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        p = fromSuperview(*it, p);
    return p;
}

NSRect rectThrough(NSRect r, auto&& map)
{
    r = cg::standardized(r);
    // Maps two opposite corners and rebuilds the rect; standardizing again turns the negative
    // height a flip produces into a positive one. For example, in a 100-high view at (0, 0)
    // flipped against the window, (0, 0, 10, 10) maps to corners (0, 100) and (10, 90), which
    // becomes (0, 90, 10, 10).
    const NSPoint a = map(r.origin), b = map(NSPoint{r.origin.x + r.size.width, r.origin.y + r.size.height});
    return cg::standardized({a, {b.x - a.x, b.y - a.y}});
}

} // namespace

objc::Class View::baseClass()
{
    return viewBase();
}

objc::id View::create(NSRect frame, objc::Class cls)
{
    static const objc::SEL s_init = objc::selector("initWithFrame:");
    return objc::send<objc::id>(objc::alloc(cls ? cls : viewBase()), s_init, frame);
}

NSRect View::frame(objc::id view)
{
    return view ? state(view).frame : NSRect{};
}

NSRect View::bounds(objc::id view)
{
    // Always at the origin, so bounds and frame differ only in position.
    return {{0, 0}, frame(view).size};
}

void View::setFrame(objc::id view, NSRect frame)
{
    static const objc::SEL s_sel = objc::selector("setFrame:");
    objc::send<void>(view, s_sel, frame);
}

void View::setFrameSize(objc::id view, NSSize size)
{
    objc::send<void>(view, selSetFrameSize(), size);
}

void View::setFrameOrigin(objc::id view, NSPoint origin)
{
    objc::send<void>(view, selSetFrameOrigin(), origin);
}

objc::id View::superview(objc::id view)
{
    return view ? state(view).superview : nullptr;
}

const std::vector<objc::id>& View::subviews(objc::id view)
{
    return state(view).subviews;
}

objc::id View::window(objc::id view)
{
    return view ? state(view).window : nullptr;
}

void View::addSubview(objc::id view, objc::id subview)
{
    // A nil view or subview, or adding a view to itself, is ignored.
    if (!view || !subview || subview == view)
        return;
    // The subview is retained before removal, because removeFromSuperview releases the old
    // superview's reference and could otherwise free the view here. Adding a view again to its own
    // superview moves it to the end of the list, which is on top.
    objc::retain(subview);
    removeFromSuperview(subview);
    state(view).subviews.push_back(subview);
    state(subview).superview = view;
    // The subview joins its new superview's window (or none) before marking itself for redraw,
    // since marks are only recorded inside a window.
    moveToWindow(subview, state(view).window);
    setNeedsDisplay(subview, true);
}

void View::removeFromSuperview(objc::id view)
{
    objc::id super = superview(view);
    if (!super)
        return;
    // Invalidated while the view is still in place and in the window, so the area it covered gets
    // redrawn.
    setNeedsDisplayInRect(super, state(view).frame);
    auto& siblings = state(super).subviews;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), view), siblings.end());
    state(view).superview = nullptr;
    // Lets the window drop its first responder, initial first responder and mouse target if they
    // lie in this subtree.
    if (objc::id window = state(view).window)
        Window::viewWillLeave(window, view);
    moveToWindow(view, nullptr);
    // The last step, because this may free the view.
    objc::release(view);
}

bool View::isHidden(objc::id view)
{
    return view && state(view).bHidden;
}

void View::setHidden(objc::id view, bool hidden)
{
    if (!view || state(view).bHidden == hidden)
        return;
    // In both directions the superview redraws the area under the view. Only showing also marks
    // the view itself, since hidden views are skipped when drawing.
    if (objc::id super = state(view).superview)
        setNeedsDisplayInRect(super, state(view).frame);
    state(view).bHidden = hidden;
    if (!hidden)
        setNeedsDisplay(view, true);
}

NSUInteger View::autoresizingMask(objc::id view)
{
    return view ? state(view).autoresizingMask : 0;
}

void View::setAutoresizingMask(objc::id view, NSUInteger mask)
{
    if (view)
        state(view).autoresizingMask = mask;
}

bool View::isFlipped(objc::id view)
{
    static const objc::SEL s_sel = objc::selector("isFlipped");
    return objc::send<bool>(view, s_sel);
}

void View::setNeedsDisplay(objc::id view, bool needed)
{
    static const objc::SEL s_sel = objc::selector("setNeedsDisplay:");
    objc::send<void>(view, s_sel, needed);
}

void View::setNeedsDisplayInRect(objc::id view, NSRect rect)
{
    static const objc::SEL s_sel = objc::selector("setNeedsDisplayInRect:");
    objc::send<void>(view, s_sel, rect);
}

NSPoint View::convertPointFromView(objc::id view, NSPoint point, objc::id other)
{
    // Both directions pass through window coordinates; a nil other means the point is given in, or
    // wanted in, window coordinates.
    const NSPoint inWindow = other ? toWindow(other, point) : point;
    return fromWindow(view, inWindow);
}

NSPoint View::convertPointToView(objc::id view, NSPoint point, objc::id other)
{
    const NSPoint inWindow = toWindow(view, point);
    return other ? fromWindow(other, inWindow) : inWindow;
}

NSRect View::convertRectToView(objc::id view, NSRect rect, objc::id other)
{
    return rectThrough(rect, [&](NSPoint p) { return convertPointToView(view, p, other); });
}

NSRect View::convertRectFromView(objc::id view, NSRect rect, objc::id other)
{
    return rectThrough(rect, [&](NSPoint p) { return convertPointFromView(view, p, other); });
}

NSSize View::convertSizeToBacking(objc::id view, NSSize size)
{
    // Uses the scale the window's store was built with, or the main display's scale when the view
    // has no window.
    const double scale = Window::backingScaleFactor(window(view));
    return {size.width * scale, size.height * scale};
}

objc::id View::hitTest(objc::id view, NSPoint pointInSuperview)
{
    // The frame test uses the superview's coordinates, so a point outside a parent never reaches
    // its children, even those extending beyond it. A hidden view hides its whole subtree.
    if (!view || state(view).bHidden || !cg::containsPoint(state(view).frame, pointInSuperview))
        return nullptr;
    const NSPoint local = fromSuperview(view, pointInSuperview);
    const auto& children = state(view).subviews;
    // The last subview is drawn on top, so it is asked first.
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        if (objc::id hit = hitTest(*it, local))
            return hit;
    // No subview claimed the point, so this view is the deepest hit.
    return view;
}

NSInteger View::addTrackingArea(objc::id view, TrackingArea area)
{
    if (!view)
        return 0;
    // Numbers rise per view and are not reused after removal. The AssumeInside option decides
    // whether the pointer starts out as inside.
    area.number = state(view).nextTrackingNumber++;
    area.bInside = (area.options & TrackingOptions::AssumeInside) != 0;
    state(view).trackingAreas.push_back(area);
    return area.number;
}

void View::removeTrackingArea(objc::id view, NSInteger number)
{
    auto& areas = state(view).trackingAreas;
    // A number that matches no area removes nothing.
    areas.erase(std::remove_if(areas.begin(), areas.end(), [number](const auto& a) { return a.number == number; }),
                areas.end());
}

std::vector<TrackingArea>& View::trackingAreas(objc::id view)
{
    // A mutable reference, so callers can update bInside in place.
    return state(view).trackingAreas;
}

void View::registerForDraggedTypes(objc::id view, std::vector<std::string> types)
{
    if (view)
        state(view).draggedTypes = std::move(types);
}

const std::vector<std::string>& View::registeredDraggedTypes(objc::id view)
{
    return state(view).draggedTypes;
}

void View::setWantsLayer(objc::id view, bool wants)
{
    if (view)
        state(view).bWantsLayer = wants;
}

bool View::wantsLayer(objc::id view)
{
    return view && state(view).bWantsLayer;
}

void View::setLayerOpaque(objc::id view, bool opaque)
{
    if (view)
        state(view).bLayerOpaque = opaque;
}

std::vector<NSRect> View::rectsBeingDrawn(objc::id view)
{
    // Returned by value, so a caller's copy survives the display pass clearing the list.
    return view ? state(view).rectsBeingDrawn : std::vector<NSRect>{};
}

void View::setRectsBeingDrawn(objc::id view, std::vector<NSRect> rects)
{
    if (view)
        state(view).rectsBeingDrawn = std::move(rects);
}

void View::moveToWindow(objc::id view, objc::id window)
{
    // A call for the current window stops here, which also ends the recursion.
    if (!view || state(view).window == window)
        return;
    static const objc::SEL s_will = objc::selector("viewWillMoveToWindow:");
    static const objc::SEL s_did = objc::selector("viewDidMoveToWindow");
    // The will message is sent before the state changes and the did message after the whole
    // subtree has moved, so viewDidMoveToWindow overrides see their children in the new window
    // too.
    objc::send<void>(view, s_will, window);
    state(view).window = window;
    // A copy, because the will and did handlers may change the subview list.
    const std::vector<objc::id> children = state(view).subviews;
    for (objc::id child : children)
        moveToWindow(child, window);
    objc::send<void>(view, s_did);
}

namespace DETAIL {

objc::Class registerViewClass(objc::ClassTable& table)
{
    using foundation::NSUInteger;
    // Builds NSView as a subclass of NSResponder, adds the state ivar and the default method
    // bodies, then registers the class pair.
    objc::Class cls = table.allocateClassPair(table.getClass("NSResponder"), "NSView");
    addStateIvar<tViewState>(cls);
    objc::addMethod(cls, "initWithFrame:", &viewInitWithFrame);
    objc::addMethod(cls, "dealloc", &viewDealloc);
    // Defaults: no drawing, not flipped, not opaque, clipped, and no first-mouse click. For
    // dragging, draggingEntered: and draggingUpdated: return 0 and performDragOperation: answers
    // false.
    objc::addMethod(cls, "drawRect:", &nothing<void, NSRect>);
    objc::addMethod(cls, "isFlipped", &answer<false>);
    objc::addMethod(cls, "isOpaque", &answer<false>);
    objc::addMethod(cls, "wantsDefaultClipping", &answer<true>);
    objc::addMethod(cls, "acceptsFirstMouse:", &answer<false, objc::id>);
    objc::addMethod(cls, "setFrame:", &viewSetFrame);
    objc::addMethod(cls, "setFrameSize:", &viewSetFrameSize);
    objc::addMethod(cls, "setFrameOrigin:", &viewSetFrameOrigin);
    objc::addMethod(cls, "setNeedsDisplay:", &viewSetNeedsDisplay);
    objc::addMethod(cls, "setNeedsDisplayInRect:", &viewSetNeedsDisplayInRect);
    objc::addMethod(cls, "nextResponder", &viewNextResponder);
    objc::addMethod(cls, "performKeyEquivalent:", &viewPerformKeyEquivalent);
    objc::addMethod(cls, "viewWillMoveToWindow:", &nothing<void, objc::id>);
    objc::addMethod(cls, "viewDidMoveToWindow", &nothing<void>);
    objc::addMethod(cls, "viewDidChangeBackingProperties", &nothing<void>);
    objc::addMethod(cls, "updateTrackingAreas", &nothing<void>);
    objc::addMethod(cls, "draggingEntered:", &nothing<NSUInteger, objc::id>);
    objc::addMethod(cls, "draggingUpdated:", &nothing<NSUInteger, objc::id>);
    objc::addMethod(cls, "draggingExited:", &nothing<void, objc::id>);
    objc::addMethod(cls, "prepareForDragOperation:", &answer<true, objc::id>);
    objc::addMethod(cls, "performDragOperation:", &answer<false, objc::id>);
    objc::addMethod(cls, "concludeDragOperation:", &nothing<void, objc::id>);
    objc::addMethod(cls, "wantsPeriodicDraggingUpdates", &answer<true>);
    table.registerClassPair(cls);
    return cls;
}

} // namespace DETAIL
} // namespace platform::appkit
