#pragma once

#include "gp/CharSequence.h"
#include "gp/Point.h"
#include "gp/Rect.h"
#include "gp/Region.h"
#include "gp/symbol.h"
#include "pxl/AttributesMap.h"
#include "pxl/DragDropEventTarget.h"
#include "pxl/DragDropSource.h"
#include "pxl/Margin.h"
#include "pxl/StyleLookup.h"
#include "pxl/WidgetAlignment.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Qor::UIA {
class Font;
struct MouseEventData;
struct MouseWheelEventData;
struct KeyEventData;
struct DragDropRequestEventData;
} // namespace Qor::UIA

namespace Qor::PXL {

class Canvas;
class Pane;
class PaintContext;

/// The node of every widget tree. Widgets are made by shared pointer; a parent owns its
/// children, the pane its root and overlays. A change never draws: it sets request bits in
/// the pane, and the next tick lays out and paints.
class Widget : public DragDropEventTarget, public DragDropSource, public std::enable_shared_from_this<Widget> {
public:
    enum eFlags : std::uint64_t {
        eActive = 0x1,
        eActivated = 0x2,
        eParentsActive = 0x4,
        eVisible = 0x8,
        eEnabled = 0x10,
        eParentsEnabled = 0x20,
        eSelected = 0x40,
        eCanHover = 0x80,
        eFocusable = 0x100,
        eHoverFollowsPressed = 0x200,
        eTextInput = 0x400,
        eNoAlign = 0x800,
        eRelayoutOnChange = 0x1000,
        ePaintBeforeChildren = 0x2000,
        ePaintAfterChildren = 0x4000,
        eChildClipsDirty = 0x8000,
        eOpaqueWhole = 0x20000,
        eOpaqueContent = 0x40000,
        eStyleChanged = 0x80000,
        eWantsPostPaintAlign = 0x100000,
        eGeometryChangedSincePaint = 0x200000,
    };
    static constexpr std::uint64_t s_uInitialFlags = 0x8303D;
    /// What every invalidation ORs into the invalid aspects.
    static std::uint32_t s_uDefaultInvalidAspects;

    using ChildList = std::vector<std::shared_ptr<Widget>>;
    using HitTest = std::function<bool(const GP::Point&)>;

    Widget() = default;
    ~Widget() override;

    // Hooks for the controls, in the order the library calls them through.
    [[nodiscard]] virtual const qor::symbol& getClass() const = 0;
    [[nodiscard]] virtual bool isDormant() const { return false; }
    virtual void onCustomProcess(bool /*active*/) {}
    virtual void onAlign() {}
    virtual void onPostPaintAlign() {}
    virtual void onShow(bool /*shown*/) {}
    virtual void onPaint(PaintContext& /*context*/) {}
    virtual bool filterMouseEvent(bool /*inside*/, std::uint32_t /*id*/, UIA::MouseEventData* /*data*/) { return false; }
    virtual bool filterDragDropRequestEvent(bool /*inside*/, std::uint32_t /*id*/, UIA::DragDropRequestEventData* /*data*/)
    {
        return false;
    }
    virtual void onMouse(std::uint32_t /*id*/, UIA::MouseEventData* /*data*/) {}
    /// Passed on to the parent.
    virtual void onWheel(UIA::MouseWheelEventData* data);
    virtual bool onKey(std::uint32_t /*id*/, UIA::KeyEventData* /*data*/) { return false; }
    virtual void onTimer() {}
    virtual void onInput() {}
    /// Reads margins, bounds, position, z-index and paint order from the style.
    virtual void onStyleSheetChanged();
    virtual void onChildsAligned() {}
    virtual void setArrangedWidth(int width);
    virtual void setArrangedHeight(int height);
    /// The area the widget covers opaquely, in pane coordinates; false when none.
    virtual bool getOpaqueRegion(GP::Region& region) const;
    /// 0: no region of its own (repainted whole), 1: whole, 2: the region given.
    virtual int getInvalidRegion(GP::Region& /*region*/, std::uint32_t /*aspects*/) { return 0; }

    // Tree. The parent owns its children; `id` names the child for selectors.
    void insertChildWidget(const std::shared_ptr<Widget>& child, const std::string& id);
    void prepareInsertedWidget(const std::shared_ptr<Widget>& child, const std::string& id);
    /// False for the end iterator.
    bool eraseChild(ChildList::const_iterator it);
    void clearChildren();
    void setPane(Pane* pane);
    /// The pane is going away: forget it everywhere below, without notifications.
    void paneDestroyed();
    void setStyle(const GP::CharSequence<char>& styleClass);
    void removeFromCache();
    void setAttribute(const qor::symbol& key, const std::string& text);
    void styleDefault(const char* className);

    // Geometry.
    void setPos(const GP::Point& pos);
    void setSize(const GP::Point& size);
    void setMargin(const Margin& margin);
    void arrangeChilds(eWidgetAlignment alignment, int spacing);
    void setNoAlign(bool on);
    [[nodiscard]] bool isNoAlign() const { return (m_uFlags & eNoAlign) != 0; }
    [[nodiscard]] float getBackingScaleFactor() const;
    /// The style's "font", else the library's default font.
    [[nodiscard]] const UIA::Font* getFontProperty() const;

    // State.
    void setActive(bool on);
    void setEnabled(bool on);
    void setCanOver(bool on);
    /// Whether a press or setFocus may give this widget the keyboard focus (keys then reach it).
    void setCanFocus(bool on);
    void activate(Pane& pane, bool active, bool fromParent);
    /// Gives the focus to the nearest focusable widget from here upward.
    void setFocus();
    /// A one-shot timer of `ticks` pane ticks; 0 or less cancels it.
    void setTimer(int ticks);

    // Invalidation; may run on any thread.
    /// Repaint: aspects 0 stands for the default aspects.
    void setInvalid(std::uint32_t aspects = 0);
    /// Relayout and repaint of this widget.
    void setAlign();
    /// Relayout of the parent (if any), then of this widget.
    void setParentAlign();
    /// The style must be read again, here and below.
    void setStyleSheetChanged();

    // The pane's layout and paint cycle.
    void align(Pane& pane, const GP::Rect& parentClip, GP::Region& invalid);
    bool updateClipRect(const GP::Rect& parentClip, GP::Region& invalid, bool addToRegion);
    void updateClipRectFromParent();
    /// The clip rectangle cut to the content rectangle (inside the inner margins).
    [[nodiscard]] GP::Rect getContentClip() const;
    void collectInvalidRegions(GP::Region& region);
    void resetInvalidRegions();
    void updateOpaqueChildsRegion();
    /// Paints itself and the children that meet the region, in z-order.
    void paint(Canvas& canvas, const GP::Region& region);
    void postPaintAlign();

    /// The value of the first rule that applies when it holds a T (a bool also from a whole
    /// number or a yes/no word), or T's empty value when the rule says "no"; else
    /// `defaultValue`, with `found` false. Later rules are not consulted. Outside a pane always
    /// the default.
    template <class T>
    [[nodiscard]] T getStyleProperty(const qor::symbol& name, const T& defaultValue, bool* found = nullptr) const;
    [[nodiscard]] std::string getStyleProperty(const char* name, const std::string& defaultValue,
                                               bool* found = nullptr) const;

    [[nodiscard]] const qor::symbol& getId() const { return m_id; }
    [[nodiscard]] Widget* getParent() const { return m_pParent; }
    [[nodiscard]] Pane* getPane() const { return m_pPane; }
    [[nodiscard]] const ChildList& getChildren() const { return m_children; }
    /// The children by ascending z-index, insertion order among equals; rebuilt when stale.
    [[nodiscard]] const ChildList& getChildsByZ();
    [[nodiscard]] const GP::Point& getPos() const { return m_pos; }
    [[nodiscard]] const GP::Point& getAbsolutePos() const { return m_absolutePos; }
    [[nodiscard]] const GP::Point& getSize() const { return m_size; }
    [[nodiscard]] const GP::Point& getMinSize() const { return m_minSize; }
    [[nodiscard]] const GP::Point& getMaxSize() const { return m_maxSize; }
    [[nodiscard]] const Margin& getMargin() const { return m_margin; }
    [[nodiscard]] const Margin& getOuterMargin() const { return m_outerMargin; }
    [[nodiscard]] const GP::Rect& getClipRect() const { return m_clipRect; }
    [[nodiscard]] std::int32_t getZIndex() const { return m_zIndex; }
    [[nodiscard]] const qor::symbol& getStyle() const { return m_styleClass; }
    [[nodiscard]] const AttributesMap& getAttributes() const { return m_attributes; }
    [[nodiscard]] std::uint64_t getFlags() const { return m_uFlags; }
    [[nodiscard]] bool hasFlags(std::uint64_t bits) const { return (m_uFlags & bits) == bits; }
    [[nodiscard]] bool isActive() const { return (m_uFlags & eActive) != 0; }
    /// Enabled with enabled parents.
    [[nodiscard]] bool isEnabled() const { return hasFlags(eEnabled | eParentsEnabled); }
    [[nodiscard]] std::uint32_t getInvalidAspects() const { return m_uInvalidAspects.load(std::memory_order_relaxed); }
    [[nodiscard]] bool isGeometryChanged() const { return m_geometryChanged.load(std::memory_order_relaxed) != 0; }
    [[nodiscard]] const GP::Region& getInvalidRegion() const { return m_invalidRegion; }
    [[nodiscard]] std::int32_t getPostPaintAlignCount() const { return m_iPostPaintAlignCount; }
    [[nodiscard]] std::int32_t getPendingTimerTicks() const { return m_iPendingTimerTicks; }
    [[nodiscard]] std::int32_t getHoverKey() const { return m_iHoverKey; }
    void setHoverKey(std::int32_t key) { m_iHoverKey = key; }
    void setHitTest(HitTest hitTest) { m_hitTest = std::move(hitTest); }
    [[nodiscard]] const HitTest& getHitTest() const { return m_hitTest; }
    /// Whether `w` is this widget or lies below it.
    [[nodiscard]] bool contains(const Widget* w) const;

protected:
    friend class Pane;

    /// The old rectangle, in the parent's coordinates, joins the parent's next repaint.
    void invalidateOldRectInParent(const GP::Point& oldSize);
    [[nodiscard]] std::int32_t postPaintAlignContribution() const;
    void addToAncestorsPostPaintAlignCount(std::int32_t delta);
    void detachChild(Widget& child);
    void invalidateSelfAndParent();
    /// Drops the cached rule lists of this widget and every widget below it.
    void forgetCachedRules(bool fromEverySheet);

    qor::symbol m_id;
    std::int32_t m_iHoverKey = -1;
    Widget* m_pParent = nullptr;
    ChildList m_children;
    Pane* m_pPane = nullptr;
    GP::Point m_pos;
    GP::Point m_absolutePos;
    std::int32_t m_zIndex = 0;
    ChildList m_childsByZ;
    GP::Point m_size;
    GP::Point m_minSize;
    GP::Point m_maxSize;
    Margin m_margin;
    Margin m_outerMargin;
    GP::Rect m_clipRect;
    qor::symbol m_styleClass;
    AttributesMap m_attributes;
    std::int32_t m_iPendingTimerTicks = 0;
    std::uint64_t m_uFlags = s_uInitialFlags;
    std::atomic<std::uint32_t> m_uInvalidAspects{0};
    std::atomic<std::uint8_t> m_geometryChanged{0};
    GP::Region m_invalidRegion;
    GP::Region m_opaqueChildsRegion;
    HitTest m_hitTest;
    std::int32_t m_iPostPaintAlignCount = 0;
};

} // namespace Qor::PXL
