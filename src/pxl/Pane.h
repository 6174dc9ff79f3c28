#pragma once

#include "gp/Point.h"
#include "gp/Rect.h"
#include "gp/Region.h"

#include <boost/filesystem/path.hpp>
#include <boost/signals2/signal.hpp>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Qor::UIA {
class TextInputBase;
class WindowBase;
struct EventData;
struct MouseEventData;
struct MouseButtonEventData;
struct KeyEventData;
struct DragDropRequestEventData;
} // namespace Qor::UIA

namespace Qor::PXL {

class Canvas;
class HoverProvider;
class StyleSheet;
class Widget;

/// The standard cursors by the library's cursor number (0 to 16).
enum eStdCursor : std::int32_t {};

/// What `Pane::paint` paints.
enum ePaintMode : std::int32_t {
    ePaintRoot = 1,
    ePaintOverlays = 2,
    ePaintAll = 3,
};

/// Indices of the pane's common tick counts.
enum eCommonTimeIntervals : std::int32_t {
    eButtonRepeatDelay = 0,
    eButtonRepeatInterval = 1,
    eCommonTimeInterval2 = 2,
    eCommonTimeInterval3 = 3,
    eCommonTimeInterval4 = 4,
};

/// The mouse ids a pane sends to its widgets; add the UI layer's button number (1 left,
/// 2 right, 4 middle) to the button-based ones.
enum eWidgetMouseId : std::uint32_t {
    eWidgetMouseMove = 1002,
    eWidgetMouseEnter = 1004,
    eWidgetMouseLeave = 1005,
    eWidgetMouseDelta = 1006,
    eWidgetButtonDown = 100001,
    eWidgetButtonUp = 100007,
    eWidgetClick = 100013,
    eWidgetDoubleClick = 100019,
    eWidgetDrag = 100025,
};

/// Binds one widget tree to a drawing surface: owns the root and the overlays, collects the
/// widgets' repaint and relayout requests in one atomic word, lays the tree out and paints the
/// invalid part of it once per tick, and routes mouse and keys to its widgets. It knows no
/// window; the window binding overrides the window hooks.
class Pane {
public:
    enum eRequest : std::uint32_t {
        eRequestRepaint = 0x1,
        eRequestLayout = 0x2,
    };
    /// Layout passes of one update at the most.
    static constexpr int s_maxLayoutPasses = 5;
    /// The highest button number the pane tracks.
    static constexpr int s_maxButton = 4;

    /// {filtered, target}: a filtered event counts as the pointer leaving.
    using LocateResult = std::pair<bool, std::shared_ptr<Widget>>;
    using MouseFilterHook = std::function<bool(Widget* target, std::uint32_t id, UIA::MouseEventData* data)>;
    using HoverHook = std::function<void(Widget* hover)>;
    using FileDialogDone = std::function<void(const boost::filesystem::path&)>;

    Pane();
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;
    virtual ~Pane();

    // Window hooks; the window binding overrides them.
    /// The whole pane.
    [[nodiscard]] virtual GP::Rect getOverlayArea() const;
    virtual void invalidateOverlayArea();
    virtual void setCursor(eStdCursor /*cursor*/) {}
    virtual void setCursorPos(const GP::Point& /*pos*/) {}
    virtual void setCursor(void* /*cursor*/) {}
    virtual void resetCursor() {}
    [[nodiscard]] virtual GP::Point translateToScreen(GP::Point p) const { return p; }
    [[nodiscard]] virtual GP::Point translateToWindow(GP::Point p) const { return p; }
    /// Lays the tree out at once, outside the tick, and asks for a full layout at the next update.
    virtual void forceAlign();
    [[nodiscard]] virtual UIA::WindowBase* getWindow() { return nullptr; }
    virtual void startRelativeMouseMove() {}
    virtual void stopRelativeMouseMove() {}
    [[nodiscard]] virtual std::string getTextFromClipboard() { return {}; }
    virtual void copyToClipboard(const std::string& /*utf8*/) {}
    virtual void textInputStart(UIA::TextInputBase* /*client*/) {}
    virtual void textInputEnd() {}
    virtual void textInputResetMarkedRange() {}
    virtual void openFileDialog(bool /*save*/, const std::string& /*caption*/, const boost::filesystem::path& /*initial*/,
                                FileDialogDone /*done*/)
    {
    }
    virtual void addOverlayWidget(const std::shared_ptr<Widget>& widget);
    virtual void removeOverlayWidget(Widget& widget);
    /// True when a widget handled the key.
    virtual bool onKey(std::uint32_t id, UIA::KeyEventData* data);
    /// Mouse ids go to `onMouse`, key ids to `onKey`; anything else answers false.
    virtual bool onEvent(std::uint32_t id, UIA::EventData* data);
    virtual void setModalKeyInput(bool /*on*/) {}
    virtual void setKeyFocus() {}
    virtual void killFocus() {}

    /// Replaces the root (the old one is detached) and lays the new one out at once.
    void setRoot(const std::shared_ptr<Widget>& root, const std::string& id);
    void setSize(const GP::Point& size);
    void eraseAllOverlayWidgets();
    /// The layout and invalidation step of a tick: `invalid` receives the area to repaint.
    void update(GP::Region& invalid);
    /// Clears and repaints the region (an empty region: the whole root) into the canvas.
    void paint(Canvas& canvas, const GP::Region& region, ePaintMode mode);

    // Input routing.
    /// False without a root.
    bool onMouse(std::uint32_t id, UIA::MouseEventData* data);
    /// Offers a drag request to the widgets under its position, innermost first.
    bool onDragDropRequest(UIA::DragDropRequestEventData* data);
    [[nodiscard]] LocateResult filterMouseEventAndLocateTarget(std::uint32_t id, UIA::MouseEventData* data) const;
    [[nodiscard]] LocateResult filterDragDropRequestEventAndLocateTarget(std::uint32_t id,
                                                                         UIA::DragDropRequestEventData* data) const;
    void checkMouseLeaveEnter(const std::shared_ptr<Widget>& target, const GP::Point& position, std::uint32_t modifiers);
    void setOver(const std::shared_ptr<Widget>& widget);
    void setDown(const std::shared_ptr<Widget>& widget);
    void setInput(const std::shared_ptr<Widget>& widget);
    /// The nearest focusable widget from `from` upward takes the focus; without one the
    /// window's key focus is released.
    void moveFocusUpFrom(Widget* from);
    /// Forgets every reference to a widget that leaves the pane.
    void onWidgetRemoved(Widget& widget);

    void setMouseFilterHook(Widget* owner, MouseFilterHook hook);
    void setHoverHook(HoverHook hook) { m_hoverHook = std::move(hook); }
    void setHoverProvider(HoverProvider* provider) { m_pHoverProvider = provider; }
    void setKeyFocusAllowed(bool on) { m_bKeyFocusAllowed = on; }

    // Widget timers.
    /// Counts every live entry down by one tick and fires those that reach 0.
    void executeTimers();
    void setTimerEntry(Widget& widget, std::int32_t ticks);
    /// The widget's timer entry, or -1 without one.
    [[nodiscard]] std::int32_t getTimerEntry(const Widget& widget) const;
    [[nodiscard]] bool hasTimerEntry(const Widget& widget) const { return m_timers.count(&widget) != 0; }
    [[nodiscard]] std::int32_t getCommonTimeInterval(eCommonTimeIntervals index) const;

    /// Request word: bit 1 repaint, bit 2 layout. Publishing uses release order, so a change
    /// made before the request is seen by the update that consumes it.
    void request(std::uint32_t bits) { m_uRequests.fetch_or(bits, std::memory_order_release); }
    [[nodiscard]] std::uint32_t getRequests() const { return m_uRequests.load(std::memory_order_acquire); }

    [[nodiscard]] const GP::Point& getSize() const { return m_size; }
    [[nodiscard]] const std::shared_ptr<Widget>& getRoot() const { return m_pRoot; }
    [[nodiscard]] const std::vector<std::shared_ptr<Widget>>& getOverlays() const { return m_overlays; }
    [[nodiscard]] StyleSheet* getStyleSheet() const { return m_pStyleSheet; }
    void setStyleSheet(StyleSheet* sheet) { m_pStyleSheet = sheet; }
    [[nodiscard]] Widget* getHoverWidget() const { return m_pHoverWidget; }
    [[nodiscard]] Widget* getEnteredWidget() const { return m_pEnteredWidget; }
    [[nodiscard]] Widget* getPressedWidget() const { return m_pPressedWidget; }
    /// Whether button `b` (1 left, 2 right, 4 middle) is held in the current press gesture.
    [[nodiscard]] bool isButtonHeld(int b) const
    {
        return b >= 0 && b <= s_maxButton && m_bHeldButtons[std::size_t(b)];
    }
    [[nodiscard]] Widget* getFocusWidget() const { return m_pFocusWidget; }
    [[nodiscard]] Widget* getPrevFocusWidget() const { return m_pPrevFocusWidget; }
    [[nodiscard]] Widget* getInputWidget() const { return m_pInputWidget; }
    [[nodiscard]] const GP::Point& getLastMousePos() const { return m_lastMousePos; }
    [[nodiscard]] float getBackingScaleFactor() const { return m_fBackingScaleFactor; }
    /// Raised with true when the first overlay comes and false when the last goes.
    boost::signals2::signal<void(bool)> m_overlaysShown;

protected:
    /// The layout passes of `update` and `forceAlign`: at most five.
    void runLayoutPasses(std::uint32_t& requests, const GP::Rect& clip, GP::Region& invalid);
    void paintRegion(ePaintMode mode, const GP::Region& region, Canvas& canvas);
    [[nodiscard]] static Widget* nearestWithFlags(Widget* from, std::uint64_t bits);
    /// Sends a widget mouse id, offering it to the widget's drag detector first.
    void sendToWidget(Widget& widget, std::uint32_t id, UIA::MouseEventData& data);
    void onMouseButtonPressedEvent(UIA::MouseButtonEventData* data, const std::shared_ptr<Widget>& target,
                                   const GP::Point& relativePosition);
    void onMouseButtonReleasedEvent(const std::shared_ptr<Widget>& target, UIA::MouseButtonEventData* data);
    void onMouseDrag(const std::shared_ptr<Widget>& target, UIA::MouseEventData* data);
    void onMouseMove(const std::shared_ptr<Widget>& target, UIA::MouseEventData* data);
    /// The leave of the pane, and what a filter turns an event into.
    void onMouseLeavePane(std::uint32_t modifiers);
    void updateHoverProvider();
    /// The lowest held button number, or -1.
    [[nodiscard]] int lowestHeldButton() const;
    /// Walks one key chain upward; true when a widget took the key.
    static bool routeKey(Widget* from, std::uint64_t bits, std::uint32_t id, UIA::KeyEventData* data);

    GP::Point m_size;
    StyleSheet* m_pStyleSheet = nullptr;
    std::shared_ptr<Widget> m_pRoot;
    std::vector<std::shared_ptr<Widget>> m_overlays;
    Widget* m_pHoverWidget = nullptr;
    Widget* m_pEnteredWidget = nullptr;
    Widget* m_pPressedWidget = nullptr;
    bool m_bDoubleClickSeen = false;
    Widget* m_pFocusWidget = nullptr;
    Widget* m_pPrevFocusWidget = nullptr;
    Widget* m_pInputWidget = nullptr;
    bool m_bKeyFocusAllowed = true;
    std::atomic<std::uint32_t> m_uRequests{0};
    std::array<bool, s_maxButton + 1> m_bHeldButtons{};
    GP::Point m_lastMousePos;
    std::map<const Widget*, std::int32_t> m_timers;
    std::int32_t m_iTimerNesting = 0;
    MouseFilterHook m_mouseFilterHook;
    Widget* m_pMouseFilterOwner = nullptr;
    HoverHook m_hoverHook;
    HoverProvider* m_pHoverProvider = nullptr;
    float m_fBackingScaleFactor = 1.0f;
    std::array<std::int32_t, 5> m_commonTimeIntervals{5, 1, 5, 10, 5};
};

} // namespace Qor::PXL
