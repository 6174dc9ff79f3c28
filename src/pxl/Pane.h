#pragma once

#include "gp/Point.h"
#include "gp/Rect.h"
#include "gp/Region.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Qor::PXL {

class StyleSheet;
class Widget;

/// Binds one widget tree to a drawing surface: owns the root and the overlays, collects the
/// widgets' repaint and relayout requests in one atomic word and lays the tree out once per
/// tick. It knows no window; the window binding overrides the window hooks.
class Pane {
public:
    enum eRequest : std::uint32_t {
        eRequestRepaint = 0x1,
        eRequestLayout = 0x2,
    };
    /// Layout passes of one update at the most.
    static constexpr int s_maxLayoutPasses = 5;

    Pane() = default;
    Pane(const Pane&) = delete;
    Pane& operator=(const Pane&) = delete;
    virtual ~Pane();

    /// The whole pane.
    [[nodiscard]] virtual GP::Rect getOverlayArea() const;
    virtual void invalidateOverlayArea();
    /// Lays the tree out at once, outside the tick, and asks for a full layout at the next update.
    virtual void forceAlign();
    virtual void addOverlayWidget(const std::shared_ptr<Widget>& widget);
    virtual void removeOverlayWidget(Widget& widget);
    virtual void setModalKeyInput(bool /*on*/) {}
    virtual void setKeyFocus() {}
    virtual void killFocus() {}

    /// Replaces the root (the old one is detached) and lays the new one out at once.
    void setRoot(const std::shared_ptr<Widget>& root, const std::string& id);
    void setSize(const GP::Point& size);
    void eraseAllOverlayWidgets();
    /// The layout and invalidation step of a tick: `invalid` receives the area to repaint.
    void update(GP::Region& invalid);

    /// Forgets every reference to a widget that leaves the pane.
    void onWidgetRemoved(Widget& widget);
    void setOver(const std::shared_ptr<Widget>& widget);
    void setDown(const std::shared_ptr<Widget>& widget);
    void setInput(const std::shared_ptr<Widget>& widget);
    /// The nearest focusable widget from `from` upward takes the focus; without one the
    /// window's key focus is released.
    void moveFocusUpFrom(Widget* from);

    /// Request word: bit 1 repaint, bit 2 layout. Publishing uses release order, so a change
    /// made before the request is seen by the update that consumes it.
    void request(std::uint32_t bits) { m_uRequests.fetch_or(bits, std::memory_order_release); }
    [[nodiscard]] std::uint32_t getRequests() const { return m_uRequests.load(std::memory_order_acquire); }

    void setTimerEntry(Widget& widget, std::int32_t ticks);
    /// The widget's timer entry, or -1 without one.
    [[nodiscard]] std::int32_t getTimerEntry(const Widget& widget) const;
    [[nodiscard]] bool hasTimerEntry(const Widget& widget) const { return m_timers.count(&widget) != 0; }

    [[nodiscard]] const GP::Point& getSize() const { return m_size; }
    [[nodiscard]] const std::shared_ptr<Widget>& getRoot() const { return m_pRoot; }
    [[nodiscard]] const std::vector<std::shared_ptr<Widget>>& getOverlays() const { return m_overlays; }
    [[nodiscard]] StyleSheet* getStyleSheet() const { return m_pStyleSheet; }
    void setStyleSheet(StyleSheet* sheet) { m_pStyleSheet = sheet; }
    [[nodiscard]] Widget* getHoverWidget() const { return m_pHoverWidget; }
    [[nodiscard]] Widget* getEnteredWidget() const { return m_pEnteredWidget; }
    [[nodiscard]] Widget* getPressedWidget() const { return m_pPressedWidget; }
    [[nodiscard]] Widget* getFocusWidget() const { return m_pFocusWidget; }
    [[nodiscard]] Widget* getInputWidget() const { return m_pInputWidget; }
    [[nodiscard]] float getBackingScaleFactor() const { return m_fBackingScaleFactor; }
    /// Raised with true when the first overlay comes and false when the last goes.
    std::function<void(bool)> m_overlaysShown;

protected:
    /// The layout passes of `update` and `forceAlign`: at most five.
    void runLayoutPasses(std::uint32_t& requests, const GP::Rect& clip, GP::Region& invalid);
    [[nodiscard]] static Widget* nearestWithFlags(Widget* from, std::uint64_t bits);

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
    std::map<const Widget*, std::int32_t> m_timers;
    float m_fBackingScaleFactor = 1.0f;
};

} // namespace Qor::PXL
