#pragma once

#include "platform/coregraphics/BackingStore.h"
#include "platform/appkit/Types.h"

#include <string>
#include <vector>

namespace platform::appkit {

namespace WindowStyleMask {
inline constexpr NSUInteger Borderless = 0, Titled = 1, Closable = 2, Miniaturizable = 4, Resizable = 8;
inline constexpr NSUInteger UtilityWindow = 16, NonactivatingPanel = 128, FullScreen = 1u << 14;
} // namespace WindowStyleMask

namespace WindowCollectionBehavior {
inline constexpr NSUInteger FullScreenPrimary = 128;
} // namespace WindowCollectionBehavior

/// The height of the title bar of a titled window, in points. The title bar lies inside the
/// frame, above the content; only the window layer knows it (a backend shows the content).
inline constexpr double kTitleBarHeight = 28;

/// NSWindow and NSPanel: objects of the run-time classes "NSWindow"/"NSPanel" or
/// subclasses. Frames are in global points with the origin at the bottom-left of the first
/// display. The messages subclasses override (canBecomeKeyWindow, canBecomeMainWindow,
/// sendEvent:, close, orderFront:, orderOut:, performKeyEquivalent:, ...) are messages; the
/// rest are these functions. The delegate is not retained; its messages get the window as
/// their argument.
class Window {
public:
    static objc::Class baseClass();
    static objc::Class panelClass();
    /// alloc + initWithContentRect:styleMask:backing:defer: of `cls` (NSWindow when null);
    /// the caller owns the reference. Released when closed, unless told otherwise.
    static objc::id create(NSRect contentRect, NSUInteger styleMask, objc::Class cls = nullptr);

    static NSRect frameRectForContentRect(NSRect content, NSUInteger styleMask);
    static NSRect contentRectForFrameRect(NSRect frame, NSUInteger styleMask);
    static NSRect frameRectForContentRect(objc::id window, NSRect content);
    static NSRect contentRectForFrameRect(objc::id window, NSRect frame);

    static NSInteger windowNumber(objc::id window);
    static NSUInteger styleMask(objc::id window);
    static void setStyleMask(objc::id window, NSUInteger mask);
    static NSRect frame(objc::id window);
    static NSRect contentRect(objc::id window);
    /// setFrame:display: (a message).
    static void setFrame(objc::id window, NSRect frame, bool display);
    /// setFrameOrigin: (a message).
    static void setFrameOrigin(objc::id window, NSPoint origin);

    static objc::id contentView(objc::id window);
    /// Retains the view and sizes it to the content; the previous one is released.
    static void setContentView(objc::id window, objc::id view);
    static const std::string& title(objc::id window);
    static void setTitle(objc::id window, std::string title);
    static NSInteger level(objc::id window);
    static void setLevel(objc::id window, NSInteger level);

    static void orderFront(objc::id window);
    static void orderOut(objc::id window);
    static void makeKeyAndOrderFront(objc::id window);
    static bool isVisible(objc::id window);
    /// close and performClose: (messages).
    static void close(objc::id window);
    static void performClose(objc::id window);
    static bool isReleasedWhenClosed(objc::id window);
    static void setReleasedWhenClosed(objc::id window, bool released);
    static objc::id delegate(objc::id window);
    static void setDelegate(objc::id window, objc::id delegate);

    static void makeKeyWindow(objc::id window);
    static void makeMainWindow(objc::id window);
    /// The window stops being key (its keyboard focus went elsewhere).
    static void resignKeyWindow(objc::id window);
    static bool isKeyWindow(objc::id window);
    static bool isMainWindow(objc::id window);
    static objc::id firstResponder(objc::id window);
    /// Asks the old responder to resign and the new one to accept and become; nil makes the
    /// window itself first responder. False when either refuses.
    static bool makeFirstResponder(objc::id window, objc::id responder);
    static objc::id initialFirstResponder(objc::id window);
    static void setInitialFirstResponder(objc::id window, objc::id view);

    /// Runs the display pass for this window now when anything is dirty.
    static void displayIfNeeded(objc::id window);
    /// Marks the whole content dirty and runs the pass.
    static void display(objc::id window);
    static double backingScaleFactor(objc::id window);
    static NSRect convertRectToScreen(objc::id window, NSRect rect);
    static NSRect convertRectFromScreen(objc::id window, NSRect rect);

    static void miniaturize(objc::id window);
    static void deminiaturize(objc::id window);
    static bool isMiniaturized(objc::id window);
    static void zoom(objc::id window);
    static bool isZoomed(objc::id window);
    /// Flips the full-screen bit of the style mask.
    static void toggleFullScreen(objc::id window);
    static NSUInteger collectionBehavior(objc::id window);
    static void setCollectionBehavior(objc::id window, NSUInteger behavior);
    static bool isDocumentEdited(objc::id window);
    static void setDocumentEdited(objc::id window, bool edited);
    static bool isOpaque(objc::id window);
    static void setOpaque(objc::id window, bool opaque);
    /// The clear colour as background (the only colour the stand-in tells apart).
    static void setBackgroundClear(objc::id window, bool clear);
    static bool hasClearBackground(objc::id window);
    static void addChildWindow(objc::id window, objc::id child);
    static const std::vector<objc::id>& childWindows(objc::id window);
    static bool worksWhenModal(objc::id window);
    static void setWorksWhenModal(objc::id window, bool works);

    /// The window's pixels: content size x backing scale, rows top first.
    static const cg::BackingStore& backingStore(objc::id window);
    /// The dirty part of the content (window coordinates) not yet drawn.
    static std::vector<NSRect> dirtyRects(objc::id window);

    // --- Internal to the stand-in

    static void addDirtyRect(objc::id window, NSRect rectInWindow);
    /// A view leaves the window: it stops being first responder or mouse target.
    static void viewWillLeave(objc::id window, objc::id view);
    /// The view that got the last press and gets drags and the release; nil when none.
    static objc::id mouseTarget(objc::id window);
    static void setMouseTarget(objc::id window, objc::id view);
    /// Runs the display pass of every visible window with dirty parts.
    static void displayAllIfNeeded();
};

} // namespace platform::appkit
