#pragma once

#include "platform/coregraphics/Context.h"
#include "platform/objc/Types.h"
#include "uia/DeviceContext.h"
#include "uia/WindowBase.h"
#include "uia/WindowImpl.h"

#include <functional>
#include <memory>
#include <utility>

namespace Qor::UIA::COCOA {

/// The Cocoa platform part of a window: an NSWindow or NSPanel with the window's view as
/// content and delegate (or a view alone). UI coordinates are integers with the origin at
/// the top-left of the first screen; the platform's have it at the bottom-left.
class WindowImplBase : public DETAIL::WindowImpl {
public:
    enum eWindowClass : std::int32_t { eWindowWithView = 0, ePanel = 1, eWindowOwnStyle = 2, eOverlayPanel = 3 };
    using CreateData = WindowBase::CreateData;

    explicit WindowImplBase(WindowBase& window) : DETAIL::WindowImpl(window) {}
    /// Detaches a still attached view; the OS window itself is not touched.
    ~WindowImplBase() override;

    bool updateOffscreenPicture(const Picture&) override { return false; }
    [[nodiscard]] bool isVisible() const override;
    void setTitle(const char* title) override;
    void setMenu(const HMenuBar&) override {}
    void setWindowIcon(AppModule*, int) override {}
    void setCursor(void* cursor) override;
    void resetCursor() override;
    void show(bool visible) override;
    void activate() override;
    void destroy() override;
    void minimize() override;
    void normalSize() override;
    void idealSize() override;
    [[nodiscard]] bool isMinimized() const override;
    [[nodiscard]] bool isNormalSize() const override;
    [[nodiscard]] bool isIdealSize() const override;
    void invalidate() override;
    void invalidateRect(const GP::Rect& rect) override;
    void update() override;
    void onSetParent(WindowBase* parent) override;
    void getRect(GP::Rect& rect, bool client) const override;
    void setRect(const GP::Rect& rect, bool client) override;
    [[nodiscard]] GP::Point getPosition(bool client) const override;
    void setPosition(const GP::Point& p, bool client) override;
    [[nodiscard]] GP::Point getSize(bool client) const override;
    void setSize(const GP::Point& size, bool client) override;
    [[nodiscard]] float getBackingScaleFactor() const override;
    void getState(WindowState& state) override;
    void restoreState(const WindowState& state) override;
    void toScreen(GP::Point& p) const override;
    void toScreen(GP::Rect& r) const override;
    void fromScreen(GP::Point& p) const override;
    void setKeyFocus() override;
    bool releaseKeyFocus() override;
    void setTrackMouseGlobal(bool on) override;
    void startRelativeMouseMove() override;
    void stopRelativeMouseMove() override;
    void setViewMovedToWindowListener(std::function<void()> listener) override { m_listener = std::move(listener); }
    [[nodiscard]] bool hasViewMovedToWindowListener() const override { return bool(m_listener); }
    void textInputResetMarkedRange() override;
    void setModified(bool modified) override;

    /// The OS window is gone: tells the window object, deletes it when it is auto-delete,
    /// then ends this platform part.
    virtual void onViewDestroyed();
    /// Makes the OS window with a view; false when no window (or no view) could be made.
    virtual bool createWindowAndAttach(const CreateData& data, eWindowClass cls);

    void attach(platform::objc::id view, platform::objc::id window);
    void attachWindow(platform::objc::id window);
    DeviceContext* attachDCTo(platform::cg::CGContextRef context);
    void detachDC();
    [[nodiscard]] std::int32_t getLastMouseButtonDown() const { return m_lastMouseButtonDown; }
    void setLastMouseButtonDown(std::int32_t button) { m_lastMouseButtonDown = button; }
    [[nodiscard]] bool isRelativeMouseMode() const { return m_bRelativeMouse; }
    [[nodiscard]] bool isModal() const { return m_bModal; }
    [[nodiscard]] void* getCursor() const { return m_pCursor; }
    /// Runs the one-shot listener, if any, and drops it.
    void fireViewMovedToWindowListener();
    [[nodiscard]] platform::objc::id getViewWindowParentRef() const;
    [[nodiscard]] platform::objc::id getView() const { return m_pView; }
    [[nodiscard]] platform::objc::id getNSWindow() const { return m_pWindow; }
    virtual void detachDelegate();

    /// The top edge of the first screen in the platform's coordinates (0 without screens).
    static double topOfFirstScreen();

protected:
    bool createWindow(const CreateData& data, eWindowClass cls, bool withView);

    platform::objc::id m_pView = nullptr;
    platform::objc::id m_pWindow = nullptr;
    void* m_pCursor = nullptr;
    std::unique_ptr<DeviceContext> m_pDeviceContext;
    bool m_bModal = false;
    std::int32_t m_lastMouseButtonDown = 0;
    bool m_bRelativeMouse = false;
    std::function<void()> m_listener;
    platform::objc::id m_pDelegate = nullptr; ///< owned; only for windows made without a view
};

class WindowImpl : public WindowImplBase {
public:
    using WindowImplBase::WindowImplBase;
    ~WindowImpl() override;
    /// Removes and releases the delegate object first.
    void destroy() override;
};

class StandaloneWindowImpl : public WindowImpl {
public:
    using WindowImpl::WindowImpl;
    void setFullScreenMode(const GP::Point& size) override;
    [[nodiscard]] bool isFullScreenMode() const override;
    void resetFullScreenMode() override;
    bool createWindowAndAttach(const CreateData& data, eWindowClass cls) override;
};

class DialogImpl : public WindowImpl {
public:
    using WindowImpl::WindowImpl;
    /// Ends the application's modal loop when this platform part runs one.
    void stopModal();
};

/// The close button's question: 1000012 to the window; a modal dialog ends its loop instead.
bool mayClose(WindowImplBase& impl);

/// The frame size a live resize may take: the proposal limited by the answer of 1000010.
platform::foundation::NSSize limitedFrameSize(WindowImplBase& impl, platform::objc::id window,
                                              platform::foundation::NSSize proposed);

/// The run-time classes of the Cocoa windows.
platform::objc::Class cocoaWindowClass();
platform::objc::Class cocoaPanelClass();
platform::objc::Class overlayPanelClass();
platform::objc::Class windowDelegateClass();

} // namespace Qor::UIA::COCOA
