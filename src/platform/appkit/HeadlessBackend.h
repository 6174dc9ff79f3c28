#pragma once

#include "platform/appkit/DisplayBackend.h"
#include "platform/appkit/Dispatcher.h"
#include "platform/appkit/DraggingSession.h"
#include "platform/objc/NSObject.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::appkit {

/// The display backend without a display: windows live in memory, each present keeps a copy
/// of the backing store as the window's captured frame, and tests (or a scripted demo) give
/// input as raw input through the dispatcher, as a real display would. Points given to the
/// input calls are content points with the origin at the top-left of the window's content.
class HeadlessBackend final : public DisplayBackend {
public:
    struct tWindow {
        objc::id object = nullptr; ///< not retained; null once destroyed
        bool bVisible = false;
        bool bDestroyed = false;
        foundation::NSRect contentRect;
        std::string title;
        std::size_t presents = 0;
        cg::BackingStore frame; ///< the pixels as last presented
        foundation::NSRect lastDirty;
        bool bIconified = false; ///< hidden by the application's Hide
    };

    /// The installed backend when it is a headless one, else null.
    static HeadlessBackend* installed();

    // --- DisplayBackend
    [[nodiscard]] const char* name() const override { return "headless"; }
    void windowCreated(objc::id window, foundation::NSInteger number) override;
    void windowDestroyed(foundation::NSInteger number) override;
    void windowOrdered(foundation::NSInteger number, bool visible) override;
    void windowGeometryChanged(foundation::NSInteger number, foundation::NSRect contentRect) override;
    void windowTitleChanged(foundation::NSInteger number, const std::string& title) override;
    void windowMadeKey(foundation::NSInteger number) override;
    void present(foundation::NSInteger number, const cg::BackingStore& store, foundation::NSRect dirty) override;
    void setCursor(const CursorShape& cursor) override;
    void setCursorHidden(bool hidden) override;
    void warpPointer(cg::CGPoint point) override;
    /// Windows in memory can be iconified: the visible ones are marked so.
    [[nodiscard]] bool canHideApplication() const override { return true; }
    void hideApplication() override;

    // --- What was shown
    [[nodiscard]] const tWindow* window(foundation::NSInteger number) const;
    [[nodiscard]] const std::map<foundation::NSInteger, tWindow>& windows() const { return m_windows; }
    [[nodiscard]] const std::vector<CursorShape>& cursors() const { return m_cursors; }
    [[nodiscard]] bool isCursorHidden() const { return m_bCursorHidden; }
    [[nodiscard]] const std::vector<cg::CGPoint>& warps() const { return m_warps; }
    [[nodiscard]] foundation::NSInteger keyWindowNumber() const { return m_key; }

    // --- Input, through the dispatcher
    void moveTo(foundation::NSInteger window, foundation::NSPoint point);
    void press(int button = 0);
    void release(int button = 0);
    /// Moves there, then presses and releases `count` times.
    void click(foundation::NSInteger window, foundation::NSPoint point, int button = 0, int count = 1);
    void leave();
    void scroll(double dx, double dy, bool precise = false);
    /// The modifier keys held (RawModifier bits) for the input that follows.
    void setModifiers(unsigned modifiers) { m_modifiers = modifiers; }
    void keyDown(const std::string& keyName, bool repeat = false);
    void keyUp(const std::string& keyName);
    /// keyDown and keyUp.
    void typeKey(const std::string& keyName);
    /// The close button of the window.
    void requestClose(foundation::NSInteger window);
    void focusIn(foundation::NSInteger window);
    void focusOut(foundation::NSInteger window);
    /// The user drags the window's edge: the content takes this size, its top edge staying.
    void resizeContent(foundation::NSInteger window, foundation::NSSize size);

    // --- Drag and drop: the destination side (the source side is DraggingSession::end)
    /// The drag moves over a content point of the window: the first view there (or above it)
    /// registered for a type the pasteboard has is sent draggingEntered: (the view left,
    /// draggingExited:) or draggingUpdated:. Without a pasteboard, the running drag's with its
    /// source's operation mask. Answers the operation the view answered (None over no view).
    foundation::NSUInteger dragTo(foundation::NSInteger window, foundation::NSPoint point,
                                  std::shared_ptr<Pasteboard> pasteboard = {}, foundation::NSUInteger mask = 0);
    /// The drag is let go: performDragOperation: when the view last answered an operation,
    /// else draggingExited:. Answers the view's answer to the drop.
    bool dropDrag();
    /// The drag leaves the window or is cancelled: draggingExited: to the view it is over.
    void exitDrag();

    // --- Menus (shown by the stand-in, not the display)
    /// Opens the main menu's menus along the titles; answers whether the path exists.
    bool openMenu(const std::vector<std::string>& titles);
    /// Opens them and clicks the last item; answers whether an action was sent.
    bool clickMenu(const std::vector<std::string>& titles);

private:
    std::map<foundation::NSInteger, tWindow> m_windows;
    std::vector<CursorShape> m_cursors;
    std::vector<cg::CGPoint> m_warps;
    bool m_bCursorHidden = false;
    foundation::NSInteger m_key = 0;
    foundation::NSInteger m_pointerWindow = 0;
    foundation::NSPoint m_pointer;
    unsigned m_modifiers = 0;
    objc::StrongRef m_dragView;
    DraggingInfo m_dragInfo;
    foundation::NSUInteger m_dragAnswer = 0;
};

} // namespace platform::appkit
