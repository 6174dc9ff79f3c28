#include "pxl/Pane.h"

#include "pxl/Widget.h"

#include <algorithm>

namespace Qor::PXL {

Pane::~Pane()
{
    if (m_pRoot)
        m_pRoot->paneDestroyed();
    for (const auto& overlay : m_overlays)
        overlay->paneDestroyed();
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
    eraseAllOverlayWidgets();
    if (const std::shared_ptr<Widget> oldRoot = m_pRoot)
        oldRoot->setPane(nullptr);
    m_pRoot = newRoot;
    if (!newRoot)
        return;
    newRoot->setPane(this);
    newRoot->m_id = qor::symbol(id);
    newRoot->setSize(m_size);
    newRoot->setStyleSheetChanged();
    newRoot->setAlign();
    forceAlign();
}

void Pane::setSize(const GP::Point& size)
{
    if (size == m_size)
        return;
    m_size = size;
    if (m_pRoot) {
        m_pRoot->setSize(size);
        m_pRoot->setAlign();
    }
    eraseAllOverlayWidgets();
}

void Pane::addOverlayWidget(const std::shared_ptr<Widget>& widget)
{
    if (!widget)
        return;
    const std::shared_ptr<Widget> keep = widget;
    removeOverlayWidget(*keep);
    const bool wasEmpty = m_overlays.empty();
    m_overlays.push_back(keep);
    if (wasEmpty && m_overlaysShown)
        m_overlaysShown(true);
}

void Pane::removeOverlayWidget(Widget& widget)
{
    const auto it = std::find_if(m_overlays.begin(), m_overlays.end(), [&](const auto& w) { return w.get() == &widget; });
    if (it == m_overlays.end())
        return;
    const std::shared_ptr<Widget> keep = *it;
    m_overlays.erase(it);
    if (m_overlays.empty() && m_overlaysShown)
        m_overlaysShown(false);
}

void Pane::eraseAllOverlayWidgets()
{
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
    for (int pass = 1; (requests & eRequestLayout) && root; ++pass) {
        root->align(*this, clip, invalid);
        requests &= ~std::uint32_t(eRequestLayout);
        if (pass == s_maxLayoutPasses) {
            // A tree that keeps changing itself is cut off here; what it asked for last is dropped.
            m_uRequests.exchange(0, std::memory_order_acq_rel);
            break;
        }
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
    std::uint32_t requests = m_uRequests.exchange(0, std::memory_order_acquire);
    if (requests & eRequestLayout)
        runLayoutPasses(requests, clip, invalid);
    if (requests & eRequestRepaint) {
        for (auto it = m_overlays.rbegin(); it != m_overlays.rend(); ++it)
            (*it)->collectInvalidRegions(invalid);
        root->collectInvalidRegions(invalid);
    }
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
        runLayoutPasses(requests, GP::Rect{0, 0, 100, 100}, scratch);
    }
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
        widget.setInvalid(0);
        m_pPressedWidget = nullptr;
    }
    if (m_pPrevFocusWidget == &widget)
        m_pPrevFocusWidget = nullptr;
    if (m_pFocusWidget == &widget) {
        m_pFocusWidget = nullptr;
        moveFocusUpFrom(widget.getParent());
    }
    if (m_pInputWidget == &widget)
        m_pInputWidget = nullptr;
    removeOverlayWidget(widget);
    if (const auto it = m_timers.find(&widget); it != m_timers.end())
        it->second = 0;
}

void Pane::setOver(const std::shared_ptr<Widget>& widget)
{
    Widget* target = widget.get();
    if (target == m_pHoverWidget)
        return;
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
    Widget* input = candidate && candidate->isEnabled() ? candidate : nullptr;
    setModalKeyInput(input != nullptr);
    Widget* old = m_pInputWidget;
    m_pInputWidget = input;
    if (old) {
        old->setInvalid(0);
        old->onInput();
    }
    if (input) {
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
    return it == m_timers.end() ? -1 : it->second;
}

} // namespace Qor::PXL
