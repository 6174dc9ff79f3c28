/*
 * Declares the abstract platform part of a window, which holds a reference to its window and a
 * flag for whether it deletes that window object. Platform code must supply the pure operations
 * such as visibility, rectangles, coordinate conversion and key focus. The others have neutral
 * defaults: no maximise, minimise or full screen, a scale of 1, and normal-size rectangles equal
 * to the current ones. The position and size helpers build on getRect and setRect.
 */
#pragma once

#include "gp/Point.h"
#include "gp/Rect.h"
#include "uia/EventData.h"
#include "uia/WindowState.h"

#include <cstdint>
#include <functional>

namespace Qor::GP {
class Region;
}

namespace Qor::UIA {

class AppModule;
class HMenuBar;
class Picture;
class WindowBase;

namespace DETAIL {

/// The platform part of a window: it owns the OS window and implements the window's
/// operations. The operations with a body here are the platform-neutral defaults.
class WindowImpl {
public:
    // The window must outlive its platform part, which keeps only a reference to it.
    explicit WindowImpl(WindowBase& window) : m_window(window) {}
    virtual ~WindowImpl();
    WindowImpl(const WindowImpl&) = delete;
    WindowImpl& operator=(const WindowImpl&) = delete;

    virtual bool updateOffscreenPicture(const Picture& picture) = 0;
    [[nodiscard]] virtual bool isVisible() const = 0;
    virtual void setTitle(const char* title) = 0;
    virtual void setMenu(const HMenuBar& menu) = 0;
    virtual void setWindowIcon(AppModule* module, int id) = 0;
    virtual void setCursor(void* cursor) = 0;
    virtual void resetCursor() = 0;
    virtual void show(bool visible) = 0;
    virtual void activate() = 0;
    virtual void destroy() = 0;
    virtual void maximize() {}
    virtual void minimize() {}
    virtual void normalSize() {}
    /// In normal size: asks 1000011 and takes the answered client size.
    virtual void idealSize();
    [[nodiscard]] virtual bool isMaximized() const { return false; }
    [[nodiscard]] virtual bool isMinimized() const { return false; }
    // Follows any override of isMinimized and isMaximized; with the defaults it is always true.
    [[nodiscard]] virtual bool isNormalSize() const { return !isMinimized() && !isMaximized(); }
    /// In normal size: whether the client size is the answer of 1000011 (true unanswered).
    [[nodiscard]] virtual bool isIdealSize() const;
    virtual void invalidate() = 0;
    virtual void invalidateRect(const GP::Rect& rect) = 0;
    /// invalidateRect for every rectangle of the region.
    virtual void invalidateRegion(const GP::Region& region);
    virtual void update() = 0;
    virtual void onSetParent(WindowBase*) {}
    // getPosition, setPosition, getSize and setSize pass the client flag straight through, so each
    // works on whichever rectangle getRect gives for it.
    virtual void getRect(GP::Rect& rect, bool client) const = 0;
    virtual void setRect(const GP::Rect& rect, bool client) = 0;
    [[nodiscard]] virtual GP::Point getPosition(bool client) const;
    virtual void setPosition(const GP::Point& p, bool client);
    [[nodiscard]] virtual GP::Point getSize(bool client) const;
    virtual void setSize(const GP::Point& size, bool client);
    [[nodiscard]] virtual float getBackingScaleFactor() const { return 1.0f; }
    // By default the normal-size rectangle is simply the current rectangle, read and written
    // through getRect and setRect.
    virtual void getNormalSizeRect(GP::Rect& rect, bool client) { getRect(rect, client); }
    virtual void setNormalSizeRect(const GP::Rect& rect, bool client) { setRect(rect, client); }
    virtual void getState(WindowState& state) = 0;
    virtual void restoreState(const WindowState& state) = 0;
    virtual void setFullScreenMode(const GP::Point&) {}
    [[nodiscard]] virtual bool isFullScreenMode() const { return false; }
    virtual void resetFullScreenMode() {}
    virtual void toScreen(GP::Point& p) const = 0;
    virtual void toScreen(GP::Rect& r) const = 0;
    virtual void fromScreen(GP::Point& p) const = 0;
    virtual void setKeyFocus() = 0;
    virtual bool releaseKeyFocus() = 0;
    virtual void setTrackMouseGlobal(bool) {}
    virtual void startRelativeMouseMove() {}
    virtual void stopRelativeMouseMove() {}
    virtual void setViewMovedToWindowListener(std::function<void()>) {}
    [[nodiscard]] virtual bool hasViewMovedToWindowListener() const { return false; }
    virtual void textInputResetMarkedRange() {}
    virtual void setModified(bool modified) = 0;
    /// To the window; unhandled and with `toApplication`, on to the application.
    virtual bool sendEvent(std::uint32_t id, EventData* data, bool toApplication);
    // Answers true unless a platform part overrides it.
    [[nodiscard]] virtual bool isCocoa() const { return true; }

    [[nodiscard]] WindowBase& getWindow() const { return m_window; }
    // WindowBase sets this from its auto-delete flag whenever a part is attached or the flag
    // changes.
    [[nodiscard]] bool deletesWindowObject() const { return m_bDeleteWindowObject; }
    void setDeleteWindowObject(bool on) { m_bDeleteWindowObject = on; }

private:
    // Being a reference, it binds the part to one window for its whole life; it cannot be
    // reseated.
    WindowBase& m_window;
    bool m_bDeleteWindowObject = false;
};

} // namespace DETAIL

} // namespace Qor::UIA
