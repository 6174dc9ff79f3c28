#pragma once

#include "platform/appkit/Types.h"

#include <string>
#include <vector>

namespace platform::appkit {

/// Autoresizing bits of a view.
namespace AutoresizingMask {
inline constexpr NSUInteger MinXMargin = 1, WidthSizable = 2, MaxXMargin = 4;
inline constexpr NSUInteger MinYMargin = 8, HeightSizable = 16, MaxYMargin = 32;
} // namespace AutoresizingMask

/// Options of a tracking area.
namespace TrackingOptions {
inline constexpr NSUInteger MouseEnteredAndExited = 0x01, MouseMoved = 0x02, CursorUpdate = 0x04;
inline constexpr NSUInteger ActiveWhenFirstResponder = 0x10, ActiveInKeyWindow = 0x20;
inline constexpr NSUInteger ActiveInActiveApp = 0x40, ActiveAlways = 0x80, AssumeInside = 0x100;
inline constexpr NSUInteger InVisibleRect = 0x200, EnabledDuringMouseDrag = 0x400;
} // namespace TrackingOptions

/// A tracking area of a view: the owner gets mouseEntered:/mouseExited:, mouseMoved: and
/// cursorUpdate: as its options say. The owner is not retained.
struct TrackingArea {
    NSRect rect; ///< in the view's coordinates; ignored with InVisibleRect (the visible rectangle)
    NSUInteger options = 0;
    objc::id owner = nullptr;
    NSInteger number = 0; ///< given by addTrackingArea
    bool bInside = false; ///< the dispatcher's view of where the pointer is
};

/// NSView: objects of the run-time class "NSView" or a subclass. The methods subclasses
/// override (drawRect:, isFlipped, setFrameSize:, setFrameOrigin:, the responder methods,
/// acceptsFirstResponder, performKeyEquivalent:, viewDidMoveToWindow, ...) are messages;
/// the rest are these functions. A view retains its subviews; superview and window are
/// back references.
class View {
public:
    /// Posted to the default notification centre, with the view as object, after its frame's
    /// size or origin changed.
    static constexpr const char* kFrameDidChangeNotification = "NSViewFrameDidChangeNotification";

    static objc::Class baseClass();
    /// alloc + initWithFrame: of `cls` (NSView when null); the caller owns the reference.
    static objc::id create(NSRect frame, objc::Class cls = nullptr);

    static NSRect frame(objc::id view);
    /// The view's own coordinates: (0, 0) and the frame size.
    static NSRect bounds(objc::id view);
    /// setFrameOrigin: then setFrameSize: (messages, so overrides hear).
    static void setFrame(objc::id view, NSRect frame);
    static void setFrameSize(objc::id view, NSSize size);
    static void setFrameOrigin(objc::id view, NSPoint origin);

    static objc::id superview(objc::id view);
    static const std::vector<objc::id>& subviews(objc::id view);
    static objc::id window(objc::id view);
    /// Retains the subview, taking it out of its previous superview first.
    static void addSubview(objc::id view, objc::id subview);
    /// Releases the superview's reference (the view may be freed at once).
    static void removeFromSuperview(objc::id view);

    static bool isHidden(objc::id view);
    static void setHidden(objc::id view, bool hidden);
    static NSUInteger autoresizingMask(objc::id view);
    static void setAutoresizingMask(objc::id view, NSUInteger mask);
    static bool isFlipped(objc::id view);

    static void setNeedsDisplay(objc::id view, bool needed);
    static void setNeedsDisplayInRect(objc::id view, NSRect rect);

    /// nil `other` means the window's coordinates (origin at the bottom-left of the content).
    static NSPoint convertPointFromView(objc::id view, NSPoint point, objc::id other);
    static NSPoint convertPointToView(objc::id view, NSPoint point, objc::id other);
    static NSRect convertRectToView(objc::id view, NSRect rect, objc::id other);
    static NSRect convertRectFromView(objc::id view, NSRect rect, objc::id other);
    static NSSize convertSizeToBacking(objc::id view, NSSize size);

    /// The deepest visible view under a point given in the superview's coordinates (the
    /// window's for a content view), or nil.
    static objc::id hitTest(objc::id view, NSPoint pointInSuperview);

    static NSInteger addTrackingArea(objc::id view, TrackingArea area);
    static void removeTrackingArea(objc::id view, NSInteger number);
    static std::vector<TrackingArea>& trackingAreas(objc::id view);

    static void registerForDraggedTypes(objc::id view, std::vector<std::string> types);
    static const std::vector<std::string>& registeredDraggedTypes(objc::id view);
    static void setWantsLayer(objc::id view, bool wants);
    static bool wantsLayer(objc::id view);
    static void setLayerOpaque(objc::id view, bool opaque);

    /// The rectangles the running display pass draws in this view (its coordinates); empty
    /// outside a drawRect:.
    static std::vector<NSRect> rectsBeingDrawn(objc::id view);

    /// Internal: gives the view and its subviews to a window (nil: none), with the
    /// viewWillMoveToWindow:/viewDidMoveToWindow messages.
    static void moveToWindow(objc::id view, objc::id window);
    /// Internal: sets the rectangles rectsBeingDrawn answers.
    static void setRectsBeingDrawn(objc::id view, std::vector<NSRect> rects);
};

} // namespace platform::appkit
