/*
 * Widget is a node of a tree of widgets that a pane lays out, invalidates and paints. Children are
 * held by shared pointers in insertion order, with a lazily rebuilt copy sorted by z-index for
 * painting. Changes such as setPos, setSize or a new style only set flags and ask the pane for a
 * layout or repaint. The pane's align pass then reads styles, computes absolute positions and clip
 * rectangles, activates or deactivates widgets, and gathers opaque regions. collectInvalidRegions
 * and paint then repaint what changed. Rules for a widget come from the installed StyleLookup,
 * whose caches are keyed by widget address and must be purged when the widget's place or pane
 * changes.
 */
#include "pxl/Widget.h"

#include "pxl/Canvas.h"
#include "pxl/Lib.h"
#include "pxl/ManagerContainer.h"
#include "pxl/PaintContext.h"
#include "pxl/Pane.h"
#include "pxl/StyleProperties.h"
#include "uia/resources/Picture.h"

#include <algorithm>

namespace Qor::PXL {

// The aspects used when setInvalid is given 0, and by setAlign.
std::uint32_t Widget::s_uDefaultInvalidAspects = 0xFFFFFFFFu;

namespace {

GP::Rect rectAt(const GP::Point& pos, const GP::Point& size)
{
    return {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
}

void setFlag(std::uint64_t& flags, std::uint64_t bit, bool on)
{
    flags = on ? (flags | bit) : (flags & ~bit);
}

} // namespace

Widget::~Widget()
{
    // Children are detached first, so none keeps a pointer to this widget as its parent or to its
    // pane.
    clearChildren();
    removeFromCache();
    StyleLookup::get().eraseDrawingCache(*this);
    // The rule caches are keyed by the widget's address, so every sheet must forget it; a later
    // widget at the same address would otherwise get these rules.
    StyleLookup::get().removeFromRuleCaches(*this, true);
}

void Widget::onWheel(UIA::MouseWheelEventData* data)
{
    // Wheel events climb to the root; a root drops them.
    if (m_pParent)
        m_pParent->onWheel(data);
}

void Widget::setArrangedWidth(int width)
{
    setSize({width, m_size.y});
}

void Widget::setArrangedHeight(int height)
{
    setSize({m_size.x, height});
}

// The widget being opaque as a whole comes first, then its area inside the margins, then the union
// of its children's opaque regions, all in the same coordinates as the clip rectangle.
bool Widget::getOpaqueRegion(GP::Region& region) const
{
    if (m_clipRect.isEmpty())
        return false;
    if (m_uFlags & eOpaqueWhole) {
        region = GP::Region(m_clipRect);
        return true;
    }
    if (m_uFlags & eOpaqueContent) {
        region = GP::Region(GP::Rect{m_clipRect.left + m_margin.left, m_clipRect.top + m_margin.top,
                                     m_clipRect.right - m_margin.right, m_clipRect.bottom - m_margin.bottom});
        return true;
    }
    if (m_opaqueChildsRegion.isEmpty())
        return false;
    m_opaqueChildsRegion.copyTo(region);
    return true;
}

// Tree ------------------------------------------------------------------------------------------

std::int32_t Widget::postPaintAlignContribution() const
{
    // Example: a widget with the flag and two flagged widgets below it gives 1 + 2 = 3.
    return ((m_uFlags & eWantsPostPaintAlign) ? 1 : 0) + m_iPostPaintAlignCount;
}

void Widget::addToAncestorsPostPaintAlignCount(std::int32_t delta)
{
    // Adding to this widget and every ancestor keeps each count equal to the number of flagged
    // widgets below it.
    for (Widget* w = this; w; w = w->m_pParent)
        w->m_iPostPaintAlignCount += delta;
}

void Widget::insertChildWidget(const std::shared_ptr<Widget>& child, const std::string& id)
{
    if (!child)
        return;
    // The caller's pointer may be the old parent's own entry, which the move erases.
    const std::shared_ptr<Widget> keep = child;
    // Preparing first takes the child out of its old parent; when that is this widget, the child
    // ends up moved to the end of the list.
    prepareInsertedWidget(keep, id);
    m_children.push_back(keep);
    // Emptying the z-order list makes getChildsByZ rebuild it on its next call.
    m_childsByZ.clear();
    addToAncestorsPostPaintAlignCount(keep->postPaintAlignContribution());
}

void Widget::prepareInsertedWidget(const std::shared_ptr<Widget>& child, const std::string& id)
{
    child->m_id = qor::symbol(id);
    // Removing from the old parent runs the detach, which tells the old pane the widget left,
    // before the new parent and pane are set.
    if (Widget* oldParent = child->m_pParent) {
        const auto& siblings = oldParent->m_children;
        oldParent->eraseChild(std::find(siblings.begin(), siblings.end(), child));
    }
    child->m_pParent = this;
    child->setPane(m_pPane);
    // Its ancestors, and with them what its rules' ancestor tests saw, have changed.
    child->forgetCachedRules(true);
    child->setStyleSheetChanged();
    // The new parent needs a relayout for its new child.
    setAlign();
}

void Widget::detachChild(Widget& child)
{
    // The pane is cleared first, while the parent link is still there, so the pane's removal
    // callbacks still see the widget in its tree.
    child.setPane(nullptr);
    child.m_pParent = nullptr;
}

bool Widget::eraseChild(ChildList::const_iterator it)
{
    // An end iterator, which is what std::find gives when the child is not found, erases nothing.
    if (it == m_children.cend())
        return false;
    // Held until the detach is over: the pane may drop the last other reference meanwhile.
    const std::shared_ptr<Widget> child = *it;
    m_children.erase(it);
    m_childsByZ.clear();
    // The child's flagged widgets are subtracted from this widget and its ancestors before the
    // child loses its parent link.
    addToAncestorsPostPaintAlignCount(-child->postPaintAlignContribution());
    detachChild(*child);
    setAlign();
    return true;
}

void Widget::clearChildren()
{
    // Moving the list out first means hooks run by the detaches see no children; clear then makes
    // the moved-from list empty for certain.
    const ChildList children = std::move(m_children);
    m_children.clear();
    for (const auto& child : children)
        detachChild(*child);
    // The count covers the widgets below (an insertion adds the child's own bit and count), so
    // without children it is 0.
    if (m_pParent)
        m_pParent->addToAncestorsPostPaintAlignCount(-m_iPostPaintAlignCount);
    m_iPostPaintAlignCount = 0;
    m_childsByZ.clear();
    setAlign();
}

void Widget::setPane(Pane* pane)
{
    // Children first, over a copy, since the pane's removal callback may change the list.
    for (const auto& child : ChildList(m_children))
        child->setPane(pane);
    if (pane != m_pPane && m_pPane) {
        // The pane may release this widget (a root) when told it left.
        const std::shared_ptr<Widget> self = weak_from_this().lock();
        Pane* old = m_pPane;
        onShow(false);
        old->onWidgetRemoved(*this);
    }
    m_pPane = pane;
    // Clearing the activated bit makes the next align pass activate the widget again in the new
    // pane.
    m_uFlags &= ~std::uint64_t(eActivated);
}

void Widget::paneDestroyed()
{
    // Only the pointers are cleared; the pane is not called back, since it is going away.
    m_pPane = nullptr;
    for (const auto& child : m_children)
        child->paneDestroyed();
}

void Widget::setStyle(const GP::CharSequence<char>& styleClass)
{
    m_styleClass = qor::symbol(styleClass.str());
    // The rules cached for the old class no longer apply; this only acts inside a pane.
    removeFromCache();
}

void Widget::removeFromCache()
{
    if (m_pPane)
        forgetCachedRules(false);
}

void Widget::forgetCachedRules(bool fromEverySheet)
{
    // Each widget and all its descendants are purged, since rules with ancestor tests on this
    // widget can match them too.
    StyleLookup::get().removeFromRuleCaches(*this, fromEverySheet);
    for (const auto& child : m_children)
        child->forgetCachedRules(fromEverySheet);
}

void Widget::setAttribute(const qor::symbol& key, const std::string& text)
{
    // A style change is flagged only when the attribute store reports a change, so repeating a
    // value costs no restyle.
    if (m_attributes.setAttribute(key, text))
        setStyleSheetChanged();
}

void Widget::styleDefault(const char* className)
{
    if (className)
        setStyle(className);
    const GP::Point minimum{18, 18};
    // Re-applying the current size makes the new minimum take effect on it.
    if (!(m_minSize == minimum)) {
        m_minSize = minimum;
        setSize(m_size);
    }
    // Example: with no maximum the size becomes 18 × 18; with a maximum width of 10 it becomes 10
    // × 18.
    setSize(minimum);
    setStyleSheetChanged();
    StyleLookup::get().removeFromRuleCaches(*this, true);
}

bool Widget::contains(const Widget* w) const
{
    // Walks up from w; true when w is this widget, false for null.
    for (; w; w = w->m_pParent)
        if (w == this)
            return true;
    return false;
}

const Widget::ChildList& Widget::getChildsByZ()
{
    // The list is rebuilt only when its length differs from the child list; every insert, erase
    // and z-index change empties it to force that.
    if (m_childsByZ.size() != m_children.size()) {
        m_childsByZ = m_children;
        // A stable sort keeps insertion order among equal z-indexes. Example: z 0, 1, 0 paints the
        // first, the third, then the second child.
        std::stable_sort(m_childsByZ.begin(), m_childsByZ.end(),
                         [](const auto& a, const auto& b) { return a->m_zIndex < b->m_zIndex; });
    }
    return m_childsByZ;
}

// Geometry --------------------------------------------------------------------------------------

void Widget::invalidateOldRectInParent(const GP::Point& oldSize)
{
    // Nothing is marked for a root or when either widget is hidden.
    if (!m_pParent || !(m_uFlags & eVisible) || !(m_pParent->m_uFlags & eVisible))
        return;
    // The offset is taken from the parent's absolute position, the coordinates of the parent's
    // invalid region; collectInvalidRegions moves that region back by it.
    const GP::Point offset{m_absolutePos.x - m_pParent->m_absolutePos.x, m_absolutePos.y - m_pParent->m_absolutePos.y};
    m_pParent->m_invalidRegion.addFast(rectAt(offset, oldSize));
    if (m_pPane)
        m_pPane->request(Pane::eRequestRepaint);
}

void Widget::setPos(const GP::Point& pos)
{
    if (pos == m_pos)
        return;
    // The old rectangle is marked before the move, so the area left behind is repainted.
    invalidateOldRectInParent(m_size);
    m_pos = pos;
    setAlign();
}

void Widget::setSize(const GP::Point& requested)
{
    const auto bounded = [](std::int32_t v, std::int32_t minimum, std::int32_t maximum) {
        v = std::max(v, minimum);
        // A maximum of 0 or less means none. When the minimum exceeds a positive maximum, the
        // maximum wins. Example: minimum 18, maximum 40: 10 gives 18, 50 gives 40.
        return maximum > 0 ? std::min(v, maximum) : v;
    };
    const GP::Point size{bounded(requested.x, m_minSize.x, m_maxSize.x), bounded(requested.y, m_minSize.y, m_maxSize.y)};
    if (size == m_size)
        return;
    // An aligned widget changes its parent's layout, so the parent is asked to lay out again.
    if (!isNoAlign()) {
        m_size = size;
        setParentAlign();
        return;
    }
    // An unaligned widget only marks its old area and its own relayout.
    invalidateOldRectInParent(m_size);
    m_size = size;
    setAlign();
}

void Widget::setMargin(const Margin& margin)
{
    if (margin == m_margin)
        return;
    m_margin = margin;
    setAlign();
}

void Widget::arrangeChilds(eWidgetAlignment alignment, int spacing)
{
    const int W = m_size.x;
    const int H = m_size.y;
    const Margin& in = m_margin;
    int offset = 0;
    int edge = alignment == eAlignLeft ? W - in.right : H - in.bottom;
    for (const auto& child : ChildList(m_children)) {
        // Only children that are active, under active parents, and not excluded from alignment are
        // placed.
        if ((child->m_uFlags & (eActive | eParentsActive | eNoAlign)) != (eActive | eParentsActive))
            continue;
        const Margin& out = child->m_outerMargin;
        // Positions are relative to this widget's content origin, since updateClipRect adds this
        // widget's left and top margins to them.
        switch (alignment) {
        case eAlignRight:
            child->setPos({offset + out.left, out.top});
            child->setArrangedHeight(H - in.bottom - in.top - out.bottom - out.top);
            // Example: spacing 2, a child 10 wide with outer margins 1 and 1 is placed at x 1, and
            // the next one starts at offset 2 + 10 + 1 + 1 = 14.
            offset += spacing + child->m_size.x + out.right + out.left;
            break;
        case eAlignBottom:
            child->setPos({out.left, offset + out.top});
            child->setArrangedWidth(W - in.right - in.left - out.right - out.left);
            offset += spacing + child->m_size.y + out.bottom + out.top;
            break;
        case eAlignLeft: {
            // Placed backwards from the far edge. Example: width 100, inner right margin 4, a
            // child 10 wide with outer right margin 1 is placed at x 85.
            const int x = edge - child->m_size.x - out.right;
            child->setPos({x, out.top});
            child->setArrangedHeight(H - in.bottom - in.top - out.bottom - out.top);
            edge = x - out.left - spacing;
            break;
        }
        case eAlignTop: {
            const int y = edge - child->m_size.y - out.bottom;
            child->setPos({out.left, y});
            child->setArrangedWidth(W - in.right - in.left - out.right - out.left);
            edge = y - out.top - spacing;
            break;
        }
        default:
            // For any other alignment no child is moved.
            return;
        }
    }
}

void Widget::setNoAlign(bool on)
{
    setFlag(m_uFlags, eNoAlign, on);
}

float Widget::getBackingScaleFactor() const
{
    // Outside a pane, sizes are measured at scale 1.
    return m_pPane ? m_pPane->getBackingScaleFactor() : 1.0f;
}

const UIA::Font* Widget::getFontProperty() const
{
    ManagerContainer* container = Lib::getContainer();
    // The container's default font is the fallback when no rule gives one; when the library is
    // stopped there is no fallback and the result may be null.
    const UIA::Font* fallback = container ? container->getFont(ManagerContainer::getDefaultFontData()) : nullptr;
    return getStyleProperty<const UIA::Font*>(properties::font, fallback);
}

// State -----------------------------------------------------------------------------------------

void Widget::setActive(bool on)
{
    // The parent's state is read again each call, so this also refreshes a stale parents-active
    // bit.
    const bool activeChanged = bool(m_uFlags & eActive) != on;
    setFlag(m_uFlags, eActive, on);
    bool parentsChanged = false;
    if (m_pParent) {
        const bool parentsActive = m_pParent->hasFlags(eActive | eParentsActive);
        parentsChanged = bool(m_uFlags & eParentsActive) != parentsActive;
        setFlag(m_uFlags, eParentsActive, parentsActive);
    }
    // A relayout is requested only when a bit actually changed.
    if (parentsChanged || activeChanged)
        setParentAlign();
}

void Widget::setEnabled(bool on)
{
    // The widget's own switch: a disable under a disabled parent is kept for when the parent
    // comes back.
    if (bool(m_uFlags & eEnabled) == on)
        return;
    setFlag(m_uFlags, eEnabled, on);
    setAlign();
}

void Widget::setCanOver(bool on)
{
    setFlag(m_uFlags, eCanHover, on);
    // A widget that may no longer be hovered stops being the pane's hover widget at once.
    if (!on && m_pPane && m_pPane->getHoverWidget() == this)
        m_pPane->setOver(nullptr);
}

void Widget::setCanFocus(bool on)
{
    setFlag(m_uFlags, eFocusable, on);
}

void Widget::setFocus()
{
    if (!m_pPane)
        return;
    // The pointer keeps the widget alive while the pane moves focus, which may release it.
    const std::shared_ptr<Widget> self = shared_from_this();
    Pane& pane = *m_pPane;
    pane.setInput(nullptr);
    pane.moveFocusUpFrom(this);
}

void Widget::setTimer(int ticks)
{
    if (!m_pPane) {
        // Without a pane the ticks wait; the next align pass registers them with the pane.
        m_iPendingTimerTicks = std::max(ticks, 0);
        return;
    }
    if (ticks <= 0) {
        // The pane's timer entry is touched only when there is one.
        if (m_pPane->hasTimerEntry(*this))
            m_pPane->setTimerEntry(*this, 0);
        m_iPendingTimerTicks = 0;
        return;
    }
    m_pPane->setTimerEntry(*this, ticks);
}

// Invalidation ----------------------------------------------------------------------------------

void Widget::setInvalid(std::uint32_t aspects)
{
    // The bits only accumulate; collectInvalidRegions takes and clears them all at once.
    m_uInvalidAspects.fetch_or(aspects ? aspects : s_uDefaultInvalidAspects, std::memory_order_relaxed);
    if (m_pPane)
        m_pPane->request(Pane::eRequestRepaint);
}

// The clip rectangle is refreshed from the parent at once, since no layout pass will do it.
void Widget::invalidateSelfAndParent()
{
    updateClipRectFromParent();
    setInvalid(0);
    if (m_pParent)
        m_pParent->setInvalid(0);
}

void Widget::setAlign()
{
    // Widgets that do not relayout on change are repainted with their parent instead.
    if (!(m_uFlags & eRelayoutOnChange)) {
        invalidateSelfAndParent();
        return;
    }
    // The byte and the aspects first, then the request with release order: an update that
    // sees the request also sees what it asks for.
    m_geometryChanged.store(1, std::memory_order_relaxed);
    m_uInvalidAspects.fetch_or(s_uDefaultInvalidAspects, std::memory_order_relaxed);
    if (m_pPane)
        m_pPane->request(Pane::eRequestRepaint | Pane::eRequestLayout);
}

void Widget::setParentAlign()
{
    // Without relayout the parent is only repainted; with it, the parent is laid out and then this
    // widget.
    if (!(m_uFlags & eRelayoutOnChange)) {
        invalidateSelfAndParent();
        return;
    }
    if (m_pParent)
        m_pParent->setAlign();
    setAlign();
}

void Widget::setStyleSheetChanged()
{
    // The bit is set on the whole subtree, since a widget's rules can test its ancestors; align
    // reads the styles again where the bit is set.
    m_uFlags |= eStyleChanged;
    setAlign();
    for (const auto& child : m_children)
        child->setStyleSheetChanged();
}

// Layout cycle ----------------------------------------------------------------------------------

void Widget::align(Pane& pane, const GP::Rect& parentClip, GP::Region& invalid)
{
    if (m_uFlags & eActive) {
        // A widget that became active, or came into a new pane, is activated before it reads its
        // style.
        if (!(m_uFlags & eActivated))
            activate(pane, true, false);
        if (m_pParent)
            setFlag(m_uFlags, eParentsEnabled, m_pParent->hasFlags(eEnabled | eParentsEnabled));
        // The style is read before the geometry byte is taken, so geometry a new style sets is
        // laid out in this same pass.
        if (m_uFlags & eStyleChanged)
            onStyleSheetChanged();
        (void)getChildsByZ();
        const bool changed = m_geometryChanged.exchange(0, std::memory_order_acquire) != 0;
        // The clip is also recomputed when the parent's clips changed in this pass, since it
        // depends on the parent's content clip; the bit stays set on this widget until its
        // children are aligned.
        if (changed || (m_pParent && (m_pParent->m_uFlags & eChildClipsDirty))) {
            updateClipRect(parentClip, invalid, changed);
            m_uFlags |= eGeometryChangedSincePaint | eChildClipsDirty;
        }
        // Timer ticks asked for before the widget had a pane are registered now.
        if (m_iPendingTimerTicks > 0)
            pane.setTimerEntry(*this, m_iPendingTimerTicks);
        m_iPendingTimerTicks = 0;
        // onAlign runs only for the widget's own geometry change, not for a change that came from
        // its parent.
        if (changed)
            onAlign();
        const GP::Rect contentClip = getContentClip();
        // A copy: a child's hooks may change the list.
        for (const auto& child : ChildList(m_children))
            child->align(pane, contentClip, invalid);
        onChildsAligned();
        m_uFlags &= ~std::uint64_t(eChildClipsDirty);
    } else if (m_pPane != &pane || (m_uFlags & eActivated)) {
        // An inactive widget holding the focus hands it to its parent before it is deactivated.
        if (m_pPane && m_pParent && contains(m_pPane->getFocusWidget()))
            m_pParent->setFocus();
        activate(pane, false, false);
    }
    // Runs in both branches; in the active one the children have just computed their own opaque
    // regions.
    updateOpaqueChildsRegion();
}

void Widget::activate(Pane& pane, bool active, bool fromParent)
{
    // Moving into another pane means another sheet may apply, so the style is read again and every
    // sheet forgets the widget.
    if (m_pPane != &pane) {
        m_pPane = &pane;
        m_uFlags |= eStyleChanged;
        StyleLookup::get().removeFromRuleCaches(*this, true);
    }
    // A call from the parent sets the parents-active bit directly; a widget activating itself
    // reads it from its parent.
    if (fromParent)
        setFlag(m_uFlags, eParentsActive, active);
    else if (active && m_pParent)
        setFlag(m_uFlags, eParentsActive, m_pParent->hasFlags(eActive | eParentsActive));

    // onShow and onCustomProcess run only when the activated state actually changes.
    if (bool(m_uFlags & eActivated) != active) {
        if (active) {
            m_uFlags |= eActivated;
        } else {
            // Deactivating a widget that holds the focus clears input and focus in the pane.
            if (contains(pane.getFocusWidget())) {
                pane.setInput(nullptr);
                pane.killFocus();
            }
            m_uFlags &= ~std::uint64_t(eActivated);
        }
        onShow(active);
        onCustomProcess(active);
    }

    // Deactivation reaches every child; activation reaches only the children that are active
    // themselves.
    for (const auto& child : ChildList(m_children))
        if (!active || (child->m_uFlags & eActive))
            child->activate(pane, active, true);
}

bool Widget::updateClipRect(const GP::Rect& parentClip, GP::Region& invalid, bool addToRegion)
{
    // The absolute position adds the parent's left and top margins, so positions are relative to
    // the parent's content area; a root is at the origin.
    m_absolutePos = m_pParent ? GP::Point{m_pParent->m_absolutePos.x + m_pParent->m_margin.left + m_pos.x,
                                          m_pParent->m_absolutePos.y + m_pParent->m_margin.top + m_pos.y}
                              : GP::Point{};
    // A widget with zero or negative width or height gets an empty clip.
    const GP::Rect clip =
        m_size.x <= 0 || m_size.y <= 0 ? GP::Rect{} : parentClip.intersected(rectAt(m_absolutePos, m_size));
    if (clip == m_clipRect)
        return false;
    // Both the old and the new rectangles are added, so the area left and the area entered are
    // both repainted.
    if (addToRegion) {
        invalid.addFast(clip);
        invalid.addFast(m_clipRect);
    }
    m_clipRect = clip;
    return true;
}

void Widget::updateClipRectFromParent()
{
    if (!m_pParent)
        return;
    GP::Region scratch;
    // The scratch region is discarded, so nothing is invalidated here; the caller does that.
    updateClipRect(m_pParent->getContentClip(), scratch, false);
}

GP::Rect Widget::getContentClip() const
{
    const GP::Rect content{m_absolutePos.x + m_margin.left, m_absolutePos.y + m_margin.top,
                           m_absolutePos.x + m_size.x - m_margin.right, m_absolutePos.y + m_size.y - m_margin.bottom};
    // Limited to the widget's clip, so children are never clipped wider than their parent.
    return m_clipRect.intersected(content);
}

void Widget::collectInvalidRegions(GP::Region& region)
{
    // The acquire exchange takes and clears all the aspects set since the last collection.
    const std::uint32_t aspects = m_uInvalidAspects.exchange(0, std::memory_order_acquire);
    GP::Region own;
    const int kind = getInvalidRegion(own, aspects);
    // When the hook asks for the whole widget, or reports nothing while aspects were set, the full
    // rectangle is added, and the children's pending invalidation is dropped without being
    // collected.
    if (kind == 1 || (kind == 0 && aspects != 0)) {
        region.addFast(rectAt(m_absolutePos, m_size));
        for (const auto& child : m_children)
            if (child->m_uFlags & (eActive | eActivated))
                child->resetInvalidRegions();
    } else {
        // Kind 2 means the hook gave a region of its own in widget coordinates; it is moved to
        // absolute coordinates here.
        if (kind == 2) {
            own.moveBy(m_absolutePos.x, m_absolutePos.y);
            GP::Region::add(region, region, own);
        } else if (!m_invalidRegion.isEmpty()) {
            GP::Region moved = m_invalidRegion;
            moved.moveBy(m_absolutePos.x, m_absolutePos.y);
            GP::Region::add(region, region, moved);
        }
        // Only active or still-activated children are visited.
        for (const auto& child : m_children)
            if (child->m_uFlags & (eActive | eActivated))
                child->collectInvalidRegions(region);
    }
    // Emptied in every case, so an area is collected only once.
    m_invalidRegion.clear();
}

void Widget::resetInvalidRegions()
{
    m_uInvalidAspects.store(0, std::memory_order_relaxed);
    m_invalidRegion.clear();
    for (const auto& child : m_children)
        if (child->m_uFlags & (eActive | eActivated))
            child->resetInvalidRegions();
}

void Widget::updateOpaqueChildsRegion()
{
    m_opaqueChildsRegion.clear();
    for (const auto& child : m_children) {
        GP::Region opaque;
        if (child->getOpaqueRegion(opaque))
            GP::Region::add(m_opaqueChildsRegion, m_opaqueChildsRegion, opaque);
    }
}

void Widget::paint(Canvas& canvas, const GP::Region& region)
{
    // A widget paints only when its clip is not empty and it and all its ancestors are active and
    // visible.
    if (m_clipRect.isEmpty() || !hasFlags(eActive | eParentsActive | eVisible))
        return;
    PaintContext context(canvas, region, m_clipRect, canvas.getBackingScaleFactor(), PaintContext::eBackgroundPass);
    const auto paintSelf = [&] {
        canvas.setOrigin(m_absolutePos);
        onPaint(context);
        canvas.resetClip();
        canvas.resetOrigin();
    };
    // The style decides the pass: drawing before the children gives the background pass, after
    // them the foreground pass; with neither flag set the widget draws nothing itself.
    if (m_uFlags & ePaintBeforeChildren)
        paintSelf();
    // A copy: a paint hook may change the tree.
    for (const auto& child : ChildList(getChildsByZ()))
        if (region.testRect(child->m_clipRect) != 1)
            child->paint(canvas, region);
    if (m_uFlags & ePaintAfterChildren) {
        context.setPass(PaintContext::eForegroundPass);
        paintSelf();
    }
}

void Widget::postPaintAlign()
{
    if (!hasFlags(eActive | eParentsActive | eVisible))
        return;
    // onPostPaintAlign runs once per geometry change, and the bit set by align is cleared here.
    if (m_uFlags & eGeometryChangedSincePaint) {
        onPostPaintAlign();
        m_uFlags &= ~std::uint64_t(eGeometryChangedSincePaint);
    }
    // The count skips subtrees with no flagged widget. Example: a count of 0 stops the walk at
    // this widget.
    if (m_iPostPaintAlignCount != 0)
        for (const auto& child : ChildList(getChildsByZ()))
            child->postPaintAlign();
}

// Style -----------------------------------------------------------------------------------------

void Widget::onStyleSheetChanged()
{
    StyleLookup::get().rebuildDrawingCache(*this);

    const auto readMargin = [this](const qor::symbol& all, const qor::symbol& left, const qor::symbol& right,
                                   const qor::symbol& top, const qor::symbol& bottom, Margin m) {
        bool found = false;
        const int v = getStyleProperty<int>(all, 0, &found);
        if (found)
            m = {v, v, v, v};
        m.left = getStyleProperty<int>(left, m.left);
        m.right = getStyleProperty<int>(right, m.right);
        m.top = getStyleProperty<int>(top, m.top);
        m.bottom = getStyleProperty<int>(bottom, m.bottom);
        return m;
    };
    // Margins are read before the picture, whose fixed size adds them.
    setMargin(readMargin(properties::margin, properties::marginLeft, properties::marginRight, properties::marginTop, properties::marginBottom, m_margin));
    m_outerMargin = readMargin(properties::outerMargin, properties::outerMarginLeft, properties::outerMarginRight, properties::outerMarginTop,
                               properties::outerMarginBottom, m_outerMargin);

    m_minSize.x = getStyleProperty<int>(properties::minWidth, m_minSize.x);
    m_maxSize.x = getStyleProperty<int>(properties::maxWidth, m_maxSize.x);
    m_minSize.y = getStyleProperty<int>(properties::minHeight, m_minSize.y);
    m_maxSize.y = getStyleProperty<int>(properties::maxHeight, m_maxSize.y);
    bool found = false;
    // A fixed width or height sets both the minimum and the maximum, so setSize has only one value
    // to give.
    if (const int w = getStyleProperty<int>(properties::width, 0, &found); found)
        m_minSize.x = m_maxSize.x = w;
    if (const int h = getStyleProperty<int>(properties::height, 0, &found); found)
        m_minSize.y = m_maxSize.y = h;

    if (const bool foreground = getStyleProperty<bool>(properties::drawForeground, false, &found); found) {
        m_uFlags &= ~std::uint64_t(ePaintBeforeChildren | ePaintAfterChildren);
        m_uFlags |= foreground ? ePaintAfterChildren : ePaintBeforeChildren;
    }

    const LazyPicture lazy = getStyleProperty<LazyPicture>(properties::picture, LazyPicture(), &found);
    // A picture that cannot stretch fixes the size along that axis to the picture's size, plus the
    // margins unless the picture already includes them.
    if (const UIA::Picture* picture = found ? lazy.resolve(1.0f) : nullptr) {
        const bool includesMargin = getStyleProperty<bool>(properties::pictureIncludesMargin, false);
        if (!(picture->getResizableFlags() & UIA::PictureProperties::eVertResizable))
            m_minSize.y = m_maxSize.y =
                picture->getAnimationHeight() + (includesMargin ? 0 : m_margin.top + m_margin.bottom);
        if (!(picture->getResizableFlags() & UIA::PictureProperties::eHorzResizable))
            m_minSize.x = m_maxSize.x =
                picture->getAnimationWidth() + (includesMargin ? 0 : m_margin.left + m_margin.right);
    }

    // Re-applying the current size makes the new bounds take effect on it.
    setSize(m_size);

    bool foundX = false;
    bool foundY = false;
    const int x = getStyleProperty<int>(properties::x, 0, &foundX);
    const int y = getStyleProperty<int>(properties::y, 0, &foundY);
    // Either coordinate given places the widget, the other one taking 0, and excludes it from its
    // parent's arrangement.
    if (foundX || foundY) {
        setPos({x, y});
        m_uFlags |= eNoAlign;
    }

    if (const int z = getStyleProperty<int>(properties::zIndex, m_zIndex, &found); found && z != m_zIndex) {
        m_zIndex = z;
        if (m_pParent) {
            setParentAlign();
            // The parent's z-order list is emptied so getChildsByZ sorts it again.
            m_pParent->m_childsByZ.clear();
        }
    }

    // Flags a geometry change that the enclosing align pass takes right after this call.
    m_geometryChanged.store(1, std::memory_order_relaxed);
    m_uFlags &= ~std::uint64_t(eStyleChanged);
}

template <class T>
T Widget::getStyleProperty(const qor::symbol& name, const T& defaultValue, bool* found) const
{
    if (found)
        *found = false;
    // Outside a pane nothing is looked up and the default is returned.
    const Property* property = m_pPane ? StyleLookup::get().findProperty(*this, name) : nullptr;
    if (!property)
        return defaultValue;
    if constexpr (std::is_same_v<T, bool>) {
        // Booleans go through the property's own conversion rather than the stored type.
        if (const bool* value = property->getBoolValue()) {
            if (found)
                *found = true;
            return *value;
        }
    } else {
        if (const T* value = std::get_if<T>(&property->value)) {
            if (found)
                *found = true;
            return *value;
        }
        const auto* text = std::get_if<std::string>(&property->value);
        // The text no counts as found and gives a value-initialised T. Example: no for an int
        // gives 0, for a font a null pointer; for std::string the text is returned as it stands by
        // the branch above.
        if (property->unit == Property::eString && text && *text == "no") {
            if (found)
                *found = true;
            return T{};
        }
    }
    return defaultValue;
}

// The template is defined in this file, so only these instantiations can be used from others.
template int Widget::getStyleProperty<int>(const qor::symbol&, const int&, bool*) const;
template unsigned Widget::getStyleProperty<unsigned>(const qor::symbol&, const unsigned&, bool*) const;
template bool Widget::getStyleProperty<bool>(const qor::symbol&, const bool&, bool*) const;
template std::string Widget::getStyleProperty<std::string>(const qor::symbol&, const std::string&, bool*) const;
template const UIA::Font* Widget::getStyleProperty<const UIA::Font*>(const qor::symbol&, const UIA::Font* const&,
                                                                     bool*) const;
template LazyPicture Widget::getStyleProperty<LazyPicture>(const qor::symbol&, const LazyPicture&, bool*) const;

std::string Widget::getStyleProperty(const char* name, const std::string& defaultValue, bool* found) const
{
    // A null name is looked up as an empty name.
    return getStyleProperty<std::string>(qor::symbol(std::string(name ? name : "")), defaultValue, found);
}

} // namespace Qor::PXL
