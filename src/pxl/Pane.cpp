/*
 * Holds a root widget and a list of overlay widgets, lays them out on request, paints them, and
 * routes mouse, key and drag-and-drop events to widgets found by a hit test. Layout and repaint
 * requests are bits in m_uRequests, taken atomically by update and forceAlign. The hover, entered,
 * pressed, focus and input widgets, the timer entries and the mouse filter owner are raw pointers
 * that onWidgetRemoved clears or zeroes. Calls that may run widget code hold a strong reference
 * first, so a handler that drops a widget's last owner does not destroy it during the call.
 */
#include "pxl/Pane.h"

#include "pxl/Canvas.h"
#include "pxl/DesignWidget.h"
#include "pxl/HoverProvider.h"
#include "pxl/Widget.h"
#include "uia/DragEventData.h"
#include "uia/EventData.h"
#include "uia/EventIds.h"

#include <algorithm>

namespace Qor::PXL {

namespace {

/// A strong reference for the length of a call into the widget, which may drop the widget's
/// last owner.
std::shared_ptr<Widget> hold(Widget* widget)
{
    // The result is empty for a null widget or one no longer owned through a shared pointer.
    return widget ? widget->weak_from_this().lock() : nullptr;
}

GP::Point relativeTo(const GP::Point& p, const Widget* widget)
{
    // A null widget gives the origin.
    return widget ? GP::Point{p.x - widget->getAbsolutePos().x, p.y - widget->getAbsolutePos().y} : GP::Point{};
}

/// The hit test of one widget and its subtree; `filter` is the widget's own event filter.
template <class Data, class Filter>
Pane::LocateResult locateTarget(Widget& widget, std::uint32_t id, Data* data, Filter filter)
{
    constexpr std::uint64_t s_uHittable =
        Widget::eActive | Widget::eParentsActive | Widget::eVisible | Widget::eEnabled | Widget::eParentsEnabled;
    if (!widget.hasFlags(s_uHittable))
        return {false, nullptr};
    const bool inside = widget.getClipRect().contains(data->pos);
    // The filter runs before the inside test, so a widget can claim an event outside its clip; a
    // true first member means the filter took the event.
    if (filter(widget, inside, id, data))
        return {true, hold(&widget)};
    // A point outside the widget's clip is not searched for in its children.
    if (!inside)
        return {false, nullptr};
    const Widget::ChildList& byZ = widget.getChildsByZ();
    // Children are tried from the top of the Z order down, and the first hit wins.
    for (auto it = byZ.rbegin(); it != byZ.rend(); ++it) {
        Pane::LocateResult found = locateTarget(**it, id, data, filter);
        if (found.second)
            return found;
    }
    // The widget's own hit test, in widget coordinates, can reject the point only after its
    // children had their chance.
    if (const Widget::HitTest& hitTest = widget.getHitTest(); hitTest && !hitTest(relativeTo(data->pos, &widget)))
        return {false, nullptr};
    return {false, hold(&widget)};
}

/// Overlays from the last to the first, then the root.
template <class Data, class Filter>
Pane::LocateResult locateInPane(const std::vector<std::shared_ptr<Widget>>& overlays, const std::shared_ptr<Widget>& root,
                                std::uint32_t id, Data* data, Filter filter)
{
    // The overlay added last is tried first, as the topmost.
    for (auto it = overlays.rbegin(); it != overlays.rend(); ++it) {
        Pane::LocateResult found = locateTarget(**it, id, data, filter);
        if (found.second)
            return found;
    }
    if (root)
        return locateTarget(*root, id, data, filter);
    return {false, nullptr};
}

} // namespace

Pane::Pane()
{
    DesignWidget::paneCreated(this);
}

Pane::~Pane()
{
    if (m_pRoot)
        m_pRoot->paneDestroyed();
    for (const auto& overlay : m_overlays)
        overlay->paneDestroyed();
    DesignWidget::paneDestroyed(this);
}

GP::Rect Pane::getOverlayArea() const
{
    return {0, 0, m_size.x, m_size.y};
}

void Pane::invalidateOverlayArea()
{
    if (m_pRoot)
        m_pRoot->setInvalid(0);
}

void Pane::setRoot(const std::shared_ptr<Widget>& root, const std::string& id)
{
    // Both are held until the swap is over: the caller's pointer may be the current root, and
    // the old root's detach drops the pane's reference to it.
    const std::shared_ptr<Widget> newRoot = root;
    // Overlays belong to the old tree's layout and are dropped before the root changes.
    eraseAllOverlayWidgets();
    if (const std::shared_ptr<Widget> oldRoot = m_pRoot)
        oldRoot->setPane(nullptr);
    m_pRoot = newRoot;
    if (!newRoot)
        return;
    newRoot->setPane(this);
    // The pane is set before size, style and align, and forceAlign lays the tree out at once.
    newRoot->m_id = qor::symbol(id);
    newRoot->setSize(m_size);
    newRoot->setStyleSheetChanged();
    newRoot->setAlign();
    forceAlign();
}

void Pane::setSize(const GP::Point& size)
{
    // An unchanged size does nothing, so the overlays stay.
    if (size == m_size)
        return;
    m_size = size;
    if (m_pRoot) {
        m_pRoot->setSize(size);
        m_pRoot->setAlign();
    }
    // A resize drops every overlay.
    eraseAllOverlayWidgets();
}

void Pane::addOverlayWidget(const std::shared_ptr<Widget>& widget)
{
    if (!widget)
        return;
    // The copy keeps the widget alive while it is taken out of the list.
    const std::shared_ptr<Widget> keep = widget;
    // An overlay already in the list is removed first, so adding it again moves it to the top with
    // no duplicate.
    removeOverlayWidget(*keep);
    const bool wasEmpty = m_overlays.empty();
    m_overlays.push_back(keep);
    // The signal fires only when the list goes from empty to non-empty.
    if (wasEmpty)
        m_overlaysShown(true);
}

void Pane::removeOverlayWidget(Widget& widget)
{
    const auto it = std::find_if(m_overlays.begin(), m_overlays.end(), [&](const auto& w) { return w.get() == &widget; });
    if (it == m_overlays.end())
        return;
    // Held so the widget outlives the erase and the signal.
    const std::shared_ptr<Widget> keep = *it;
    m_overlays.erase(it);
    if (m_overlays.empty())
        m_overlaysShown(false);
}

void Pane::eraseAllOverlayWidgets()
{
    // Each turn removes at least the first overlay, so the loop ends.
    while (!m_overlays.empty()) {
        const std::shared_ptr<Widget> first = m_overlays.front();
        if (Widget* parent = first->getParent()) {
            const auto& siblings = parent->getChildren();
            parent->eraseChild(std::find(siblings.begin(), siblings.end(), first));
        }
        // An overlay whose tree is in no pane is not reported removed by its parent.
        removeOverlayWidget(*first);
    }
}

void Pane::runLayoutPasses(std::uint32_t& requests, const GP::Rect& clip, GP::Region& invalid)
{
    const std::shared_ptr<Widget> root = m_pRoot;
    // Each pass aligns the root and clears the layout bit; the loop goes on only while align or
    // its handlers ask for layout again.
    for (int pass = 1; (requests & eRequestLayout) && root; ++pass) {
        root->align(*this, clip, invalid);
        requests &= ~std::uint32_t(eRequestLayout);
        if (pass == s_maxLayoutPasses) {
            // A tree that keeps changing itself is cut off here; what it asked for last is dropped.
            m_uRequests.exchange(0, std::memory_order_acq_rel);
            break;
        }
        // Requests raised during the pass join the local set.
        const std::uint32_t more = m_uRequests.exchange(0, std::memory_order_acquire);
        requests |= more;
    }
}

void Pane::update(GP::Region& invalid)
{
    if (!m_pRoot)
        return;
    const std::shared_ptr<Widget> root = m_pRoot;
    const GP::Rect clip = getOverlayArea();
    // All pending requests are taken at once; requests made later stay for the next update.
    std::uint32_t requests = m_uRequests.exchange(0, std::memory_order_acquire);
    if (requests & eRequestLayout)
        runLayoutPasses(requests, clip, invalid);
    if (requests & eRequestRepaint) {
        // Overlays are collected topmost first, then the root.
        for (auto it = m_overlays.rbegin(); it != m_overlays.rend(); ++it)
            (*it)->collectInvalidRegions(invalid);
        root->collectInvalidRegions(invalid);
    }
    // Nothing outside the pane is reported.
    invalid.intersect(clip);
}

void Pane::forceAlign()
{
    if (!m_pRoot)
        return;
    const std::shared_ptr<Widget> root = m_pRoot;
    std::uint32_t requests = m_uRequests.exchange(0, std::memory_order_acquire);
    if (requests & eRequestLayout) {
        GP::Region scratch;
        // The region is a scratch one and its result is dropped.
        runLayoutPasses(requests, GP::Rect{0, 0, 100, 100}, scratch);
    }
    // The root is marked changed and the requests are set again, so the next update lays out and
    // repaints even though layout already ran here.
    root->m_geometryChanged.store(1, std::memory_order_relaxed);
    root->m_uInvalidAspects.fetch_or(Widget::s_uDefaultInvalidAspects, std::memory_order_relaxed);
    m_uRequests.exchange(eRequestRepaint | eRequestLayout, std::memory_order_release);
}

void Pane::onWidgetRemoved(Widget& widget)
{
    if (m_pEnteredWidget == &widget)
        m_pEnteredWidget = nullptr;
    if (m_pRoot.get() == &widget)
        m_pRoot.reset();
    if (m_pHoverWidget == &widget)
        m_pHoverWidget = nullptr;
    if (m_pPressedWidget == &widget) {
        // The pressed widget is repainted before it is forgotten.
        widget.setInvalid(0);
        m_pPressedWidget = nullptr;
    }
    if (m_pPrevFocusWidget == &widget)
        m_pPrevFocusWidget = nullptr;
    if (m_pFocusWidget == &widget) {
        m_pFocusWidget = nullptr;
        // Focus moves to the nearest focusable ancestor, or is killed when there is none.
        moveFocusUpFrom(widget.getParent());
    }
    if (m_pInputWidget == &widget)
        m_pInputWidget = nullptr;
    removeOverlayWidget(widget);
    if (const auto it = m_timers.find(&widget); it != m_timers.end())
        it->second = 0;
    // The hook goes together with its owner.
    if (m_pMouseFilterOwner == &widget) {
        m_mouseFilterHook = nullptr;
        m_pMouseFilterOwner = nullptr;
    }
}

void Pane::setOver(const std::shared_ptr<Widget>& widget)
{
    Widget* target = widget.get();
    if (target == m_pHoverWidget)
        return;
    // The old hover widget is repainted only if it can hover; the new one only if it can hover and
    // is enabled.
    if (m_pHoverWidget && m_pHoverWidget->hasFlags(Widget::eCanHover))
        m_pHoverWidget->setInvalid(0);
    m_pHoverWidget = target;
    if (target && target->hasFlags(Widget::eCanHover | Widget::eEnabled | Widget::eParentsEnabled))
        target->setInvalid(0);
}

void Pane::setDown(const std::shared_ptr<Widget>& widget)
{
    if (m_pPressedWidget)
        m_pPressedWidget->setInvalid(0);
    m_pPressedWidget = widget.get();
    if (m_pPressedWidget)
        m_pPressedWidget->setInvalid(0);
}

Widget* Pane::nearestWithFlags(Widget* from, std::uint64_t bits)
{
    // The search includes `from` itself.
    for (Widget* w = from; w; w = w->getParent())
        if (w->hasFlags(bits))
            return w;
    return nullptr;
}

void Pane::moveFocusUpFrom(Widget* from)
{
    Widget* focus = nearestWithFlags(from, Widget::eFocusable);
    if (!focus) {
        if (m_pFocusWidget)
            killFocus();
        return;
    }
    if (focus == m_pFocusWidget)
        return;
    if (m_pFocusWidget)
        m_pFocusWidget->setInvalid(0);
    // The widget losing focus is remembered as the previous focus.
    m_pPrevFocusWidget = m_pFocusWidget;
    m_pFocusWidget = focus;
    focus->setInvalid(0);
    setKeyFocus();
}

void Pane::setInput(const std::shared_ptr<Widget>& widget)
{
    Widget* candidate = nearestWithFlags(widget.get(), Widget::eTextInput);
    if (candidate == m_pInputWidget)
        return;
    // A disabled text-input ancestor gives no input widget at all.
    Widget* input = candidate && candidate->isEnabled() ? candidate : nullptr;
    setModalKeyInput(input != nullptr);
    Widget* old = m_pInputWidget;
    m_pInputWidget = input;
    if (old) {
        old->setInvalid(0);
        // Both widgets are notified after the pointer has changed.
        old->onInput();
    }
    if (input) {
        // Focus moves to the input widget's nearest focusable ancestor.
        moveFocusUpFrom(input);
        input->setInvalid(0);
        input->onInput();
    }
}

void Pane::setTimerEntry(Widget& widget, std::int32_t ticks)
{
    m_timers[&widget] = ticks;
}

std::int32_t Pane::getTimerEntry(const Widget& widget) const
{
    const auto it = m_timers.find(&widget);
    // -1 means the widget has no entry.
    return it == m_timers.end() ? -1 : it->second;
}

std::int32_t Pane::getCommonTimeInterval(eCommonTimeIntervals index) const
{
    const auto i = std::size_t(index);
    // An index out of range gives 0.
    return i < m_commonTimeIntervals.size() ? m_commonTimeIntervals[i] : 0;
}

void Pane::executeTimers()
{
    // Entries are only erased here, and not while an onTimer runs, so the iterator survives the
    // call; an onTimer may re-arm, add or cancel entries, and a widget that leaves the pane has
    // its entry set to 0 before it can go away: a zero entry's widget is never touched.
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        if (it->second != 0) {
            auto* widget = const_cast<Widget*>(it->first);
            // Only active widgets count down. The post-decrement fires when the entry was 1: an
            // entry of 3 fires on the third call.
            if (widget->hasFlags(Widget::eActive | Widget::eParentsActive) && it->second-- == 1) {
                const std::shared_ptr<Widget> keep = hold(widget);
                // The nesting counter stops a nested executeTimers, called from an onTimer, from
                // erasing entries.
                ++m_iTimerNesting;
                widget->onTimer();
                --m_iTimerNesting;
            }
        }
        // An entry that onTimer armed again is nonzero and kept.
        if (it->second == 0 && m_iTimerNesting == 0)
            it = m_timers.erase(it);
        else
            ++it;
    }
}

void Pane::setMouseFilterHook(Widget* owner, MouseFilterHook hook)
{
    m_mouseFilterHook = std::move(hook);
    // The owner is kept only while a hook is set.
    m_pMouseFilterOwner = m_mouseFilterHook ? owner : nullptr;
}

// Painting --------------------------------------------------------------------------------------

void Pane::paint(Canvas& canvas, const GP::Region& region, ePaintMode mode)
{
    if (!m_pRoot)
        return;
    const std::shared_ptr<Widget> root = m_pRoot;
    m_fBackingScaleFactor = canvas.getBackingScaleFactor();
    if (!region.isEmpty()) {
        paintRegion(mode, region, canvas);
    } else {
        const GP::Point& size = root->getSize();
        // An empty region means the whole root; a root smaller than 1 pixel paints nothing.
        const GP::Region whole(size.x < 1 || size.y < 1 ? GP::Rect{} : GP::Rect{0, 0, size.x, size.y});
        paintRegion(mode, whole, canvas);
    }
    // Runs after both the root and the overlays have painted.
    root->postPaintAlign();
}

void Pane::paintRegion(ePaintMode mode, const GP::Region& region, Canvas& canvas)
{
    const std::shared_ptr<Widget> root = m_pRoot;
    // The root's clipped area is cleared to colour 0 unless only overlays are painted.
    if (mode != ePaintOverlays)
        for (GP::Region::const_intersector it(&region, root->getClipRect()); !it.atEnd(); ++it)
            canvas.setAreaColor(it.piece(), 0);
    m_fBackingScaleFactor = canvas.getBackingScaleFactor();
    if ((mode & ePaintRoot) && region.testRect(root->getClipRect()) != 1)
        root->paint(canvas, region);
    if (mode & ePaintOverlays)
        for (const auto& overlay : std::vector<std::shared_ptr<Widget>>(m_overlays))
            if (region.testRect(overlay->getClipRect()) != 1)
                overlay->paint(canvas, region);
}

// Input routing ---------------------------------------------------------------------------------

bool Pane::onEvent(std::uint32_t id, UIA::EventData* data)
{
    if (!data)
        return false;
    // Mouse and key events are told apart by their id range; any other id is not handled.
    if (id >= UIA::kEventMouseFirst && id <= UIA::kEventMouseLast)
        return onMouse(id, static_cast<UIA::MouseEventData*>(data));
    if (id >= UIA::kEventKeyFirst && id <= UIA::kEventKeyLast)
        return onKey(id, static_cast<UIA::KeyEventData*>(data));
    return false;
}

Pane::LocateResult Pane::filterMouseEventAndLocateTarget(std::uint32_t id, UIA::MouseEventData* data) const
{
    return locateInPane(m_overlays, m_pRoot, id, data,
                        [](Widget& w, bool inside, std::uint32_t i, UIA::MouseEventData* d) {
                            return w.filterMouseEvent(inside, i, d);
                        });
}

Pane::LocateResult Pane::filterDragDropRequestEventAndLocateTarget(std::uint32_t id,
                                                                   UIA::DragDropRequestEventData* data) const
{
    return locateInPane(m_overlays, m_pRoot, id, data,
                        [](Widget& w, bool inside, std::uint32_t i, UIA::DragDropRequestEventData* d) {
                            return w.filterDragDropRequestEvent(inside, i, d);
                        });
}

void Pane::sendToWidget(Widget& widget, std::uint32_t id, UIA::MouseEventData& data)
{
    // The drag-source handling gets the event first; the widget's onMouse runs only when that
    // returns 0.
    if (widget.handleDragDropSourceMouse(id, &data, this) == 0)
        widget.onMouse(id, &data);
}

int Pane::lowestHeldButton() const
{
    // Gives the lowest held button, which picks the drag event for a drag with several buttons
    // held.
    for (int b = 0; b <= s_maxButton; ++b)
        if (m_bHeldButtons[std::size_t(b)])
            return b;
    return -1;
}

bool Pane::onMouse(std::uint32_t id, UIA::MouseEventData* data)
{
    if (!m_pRoot || !data)
        return false;
    const std::shared_ptr<Widget> root = m_pRoot;
    // The position is recorded before locating, and every relative position below is taken from
    // it.
    m_lastMousePos = data->pos;
    const LocateResult located =
        id == UIA::kEventMouseLeave ? LocateResult{false, nullptr} : filterMouseEventAndLocateTarget(id, data);
    const std::shared_ptr<Widget>& target = located.second;
    const GP::Point relative = relativeTo(m_lastMousePos, target.get());

    bool leave = id == UIA::kEventMouseLeave;
    // While a widget is pressed, only a real leave event ends the hover; the filter and the hook
    // are not asked.
    if (!m_pPressedWidget) {
        if (m_mouseFilterHook) {
            // A copy is called, so a hook that replaces itself stays alive during the call.
            const MouseFilterHook hook = m_mouseFilterHook;
            // The hook runs first, so it sees every event even when a filter took it.
            leave = hook(target.get(), id, data) || located.first || leave;
        } else {
            leave = leave || located.first;
        }
    }
    if (leave) {
        onMouseLeavePane(data->modifiers);
        return true;
    }

    switch (id) {
    case UIA::kEventMouseButton: {
        auto* button = static_cast<UIA::MouseButtonEventData*>(data);
        // Buttons the pane does not track (side buttons, 8 and 9 on X11) are not ours.
        if (button->button < 1 || button->button > s_maxButton)
            break;
        // State 2 is a release, as the releases sent below show.
        if (button->state == 2)
            onMouseButtonReleasedEvent(target, button);
        else
            onMouseButtonPressedEvent(button, target, relative);
        break;
    }
    case UIA::kEventMouseDrag:
        onMouseDrag(target, data);
        break;
    case UIA::kEventMouseMove:
        onMouseMove(target, data);
        break;
    case UIA::kEventMouseWheel:
        // The wheel is ignored during a press; the delta is divided into units and its sign
        // flipped.
        if (target && !m_pPressedWidget) {
            UIA::MouseWheelEventData wheel = *static_cast<UIA::MouseWheelEventData*>(data);
            wheel.pos = relative;
            wheel.delta = -(wheel.delta / UIA::MouseWheelEventData::getDeltaUnit());
            target->onWheel(&wheel);
        }
        break;
    case UIA::kEventMouseEnter:
        // The hover hook is told nullptr before the hover widget is set.
        if (m_hoverHook)
            m_hoverHook(nullptr);
        setOver(target);
        break;
    case UIA::kEventMouseDelta:
        // Delta events go to the hover widget, not to the located target.
        if (const std::shared_ptr<Widget> hover = hold(m_pHoverWidget))
            hover->onMouse(eWidgetMouseDelta, data);
        break;
    default:
        break;
    }
    return true;
}

void Pane::onMouseLeavePane(std::uint32_t modifiers)
{
    // Leaving the pane clears the hook and the hover provider, sends leave to the entered widget
    // and forgets a double click.
    if (m_hoverHook)
        m_hoverHook(nullptr);
    if (m_pHoverProvider)
        m_pHoverProvider->hide(m_pHoverWidget);
    checkMouseLeaveEnter(nullptr, m_lastMousePos, modifiers);
    m_bDoubleClickSeen = false;
}

void Pane::checkMouseLeaveEnter(const std::shared_ptr<Widget>& target, const GP::Point& position,
                                std::uint32_t modifiers)
{
    if (target.get() != m_pHoverWidget)
        setOver(target);
    // Nothing more happens while the entered widget is the hover widget.
    if (m_pHoverWidget == m_pEnteredWidget)
        return;
    if (const std::shared_ptr<Widget> entered = hold(m_pEnteredWidget)) {
        UIA::MouseEventData leave;
        leave.pos = relativeTo(position, entered.get());
        leave.modifiers = modifiers;
        // The widget being left gets the drop-source leave before its own leave.
        entered->handleDropSourceMouseEvent(UIA::kEventMouseLeave, &leave, this);
        entered->onMouse(eWidgetMouseLeave, &leave);
    }
    // The entered widget is updated before enter is sent, so a handler sees the new state.
    m_pEnteredWidget = m_pHoverWidget;
    if (const std::shared_ptr<Widget> entered = hold(m_pEnteredWidget)) {
        UIA::MouseEventData enter;
        enter.pos = relativeTo(position, entered.get());
        enter.modifiers = modifiers;
        entered->onMouse(eWidgetMouseEnter, &enter);
    }
}

void Pane::onMouseMove(const std::shared_ptr<Widget>& target, UIA::MouseEventData* data)
{
    checkMouseLeaveEnter(target, m_lastMousePos, data->modifiers);
    const std::shared_ptr<Widget> hover = hold(m_pHoverWidget);
    if (!hover)
        return;
    if (m_hoverHook)
        m_hoverHook(hover.get());
    updateHoverProvider();
    // The hook or the hover provider may have changed the hover widget; then no move is sent.
    if (m_pHoverWidget != hover.get())
        return;
    UIA::MouseEventData move;
    move.pos = relativeTo(m_lastMousePos, hover.get());
    move.modifiers = data->modifiers;
    hover->onMouse(eWidgetMouseMove, &move);
}

void Pane::updateHoverProvider()
{
    if (!m_pHoverProvider)
        return;
    // Only the first widget up the chain with a hover key of 0 or more is considered; it shows
    // only if the pointer is in its clip and the provider has information for the key.
    for (Widget* w = m_pHoverWidget; w; w = w->getParent()) {
        if (w->getHoverKey() < 0)
            continue;
        const auto info = m_pHoverProvider->m_information.find(w->getHoverKey());
        if (w->getClipRect().contains(m_lastMousePos) && info != m_pHoverProvider->m_information.end()) {
            m_pHoverProvider->show(*w, info->second);
            return;
        }
        break;
    }
    m_pHoverProvider->hide(m_pHoverWidget);
}

void Pane::onMouseDrag(const std::shared_ptr<Widget>& target, UIA::MouseEventData* data)
{
    if (const std::shared_ptr<Widget> pressed = hold(m_pPressedWidget)) {
        // While a widget is pressed, drags go to it wherever the pointer is, and it is repainted
        // once the pointer leaves it.
        if (target != pressed)
            pressed->setInvalid(0);
        if (target && target != pressed && pressed->hasFlags(Widget::eHoverFollowsPressed))
            setOver(target);
        // Buttons 1 and 3 held give eWidgetDrag + 1.
        const int b = lowestHeldButton();
        if (b < 0)
            return;
        UIA::MouseEventData drag;
        drag.pos = relativeTo(m_lastMousePos, pressed.get());
        drag.modifiers = data->modifiers;
        sendToWidget(*pressed, eWidgetDrag + std::uint32_t(b), drag);
        return;
    }
    // With no pressed widget, the drag goes to the target, which becomes the hover widget.
    const int b = lowestHeldButton();
    if (b < 0 || !target)
        return;
    setOver(target);
    UIA::MouseEventData drag;
    drag.pos = relativeTo(m_lastMousePos, target.get());
    drag.modifiers = data->modifiers;
    sendToWidget(*target, eWidgetDrag + std::uint32_t(b), drag);
}

void Pane::onMouseButtonPressedEvent(UIA::MouseButtonEventData* data, const std::shared_ptr<Widget>& target,
                                     const GP::Point& /*relativePosition*/)
{
    const int b = data->button;
    if (!target || !target->isEnabled() || b < 1 || b > s_maxButton)
        return;
    // The first press of a gesture sets focus, input and the pressed widget and clears the held
    // buttons; later presses keep the pressed widget.
    if (!m_pPressedWidget) {
        moveFocusUpFrom(target.get());
        setInput(target);
        setDown(target);
        m_bHeldButtons.fill(false);
    }
    // The left button joining a press gesture gives the pressed widget its pressed look.
    if (b == 1 && !m_bHeldButtons[1] && m_pPressedWidget)
        m_pPressedWidget->setInvalid(0);
    m_bHeldButtons[std::size_t(b)] = true;
    setOver(target);
    const std::shared_ptr<Widget> pressed = hold(m_pPressedWidget);
    if (!pressed)
        return;
    // Relative to the widget that receives the press, also when an earlier press of the
    // gesture made another widget the pressed one.
    UIA::MouseButtonEventData press;
    press.pos = relativeTo(m_lastMousePos, pressed.get());
    press.modifiers = data->modifiers;
    press.button = b;
    press.state = data->state;
    sendToWidget(*pressed, eWidgetButtonDown + std::uint32_t(b), press);
    m_bDoubleClickSeen = false;
    // State 3 also sends a double click, if the press handler left the widget in this pane; a
    // click on release is then skipped.
    if (data->state == 3 && pressed->getPane() == this) {
        sendToWidget(*pressed, eWidgetDoubleClick + std::uint32_t(b), press);
        m_bDoubleClickSeen = true;
    }
}

void Pane::onMouseButtonReleasedEvent(const std::shared_ptr<Widget>& target, UIA::MouseButtonEventData* data)
{
    // The release goes to the pressed widget if there is one, else to the target.
    const std::shared_ptr<Widget> receiver = m_pPressedWidget ? hold(m_pPressedWidget) : target;
    if (!receiver) {
        m_bDoubleClickSeen = false;
        m_bHeldButtons.fill(false);
        return;
    }
    setOver(target);
    for (int b = 0; b <= s_maxButton; ++b) {
        // A handler may take the widget out of the pane; it gets nothing more.
        if (!m_bHeldButtons[std::size_t(b)] || receiver->getPane() != this)
            continue;
        UIA::MouseButtonEventData release;
        release.pos = relativeTo(m_lastMousePos, receiver.get());
        release.modifiers = data->modifiers;
        release.button = b;
        release.state = 2;
        sendToWidget(*receiver, eWidgetButtonUp + std::uint32_t(b), release);
        // A click needs the pointer still on the pressed widget and no double click in this
        // gesture.
        if (m_pHoverWidget == m_pPressedWidget && receiver.get() == m_pPressedWidget && !m_bDoubleClickSeen)
            sendToWidget(*receiver, eWidgetClick + std::uint32_t(b), release);
    }
    // The gesture ends: the pressed widget is cleared and the held buttons too.
    setDown(nullptr);
    m_bDoubleClickSeen = false;
    m_bHeldButtons.fill(false);
}

bool Pane::routeKey(Widget* from, std::uint64_t bits, std::uint32_t id, UIA::KeyEventData* data)
{
    // Inactive widgets are skipped: a plain pane keeps its focus widget when it is deactivated.
    for (std::shared_ptr<Widget> w = hold(from); w; w = hold(w->getParent()))
        if (w->hasFlags(bits | Widget::eActive | Widget::eParentsActive) && w->onKey(id, data))
            return true;
    return false;
}

bool Pane::onKey(std::uint32_t id, UIA::KeyEventData* data)
{
    // The input widget's chain is asked first, then the focus chain if key focus is allowed.
    if (routeKey(m_pInputWidget, Widget::eTextInput | Widget::eEnabled | Widget::eParentsEnabled, id, data))
        return true;
    return m_bKeyFocusAllowed &&
           routeKey(m_pFocusWidget, Widget::eFocusable | Widget::eEnabled | Widget::eParentsEnabled, id, data);
}

bool Pane::onDragDropRequest(UIA::DragDropRequestEventData* data)
{
    if (!data || !m_pRoot)
        return false;
    const std::shared_ptr<Widget> root = m_pRoot;
    m_lastMousePos = data->pos;
    const LocateResult located = filterDragDropRequestEventAndLocateTarget(UIA::kEventDragDropRequest, data);
    // A filter that took the request answers it.
    if (located.first)
        return true;
    const GP::Point pos = data->pos;
    bool accepted = false;
    // The request bubbles up from the target until a widget accepts it, its position made relative
    // to each widget in turn.
    for (std::shared_ptr<Widget> w = located.second; w && !accepted; w = hold(w->getParent())) {
        data->pos = relativeTo(pos, w.get());
        accepted = w->sendEvent(UIA::kEventDragDropRequest, data);
    }
    // The caller's position is restored.
    data->pos = pos;
    return accepted;
}

} // namespace Qor::PXL
