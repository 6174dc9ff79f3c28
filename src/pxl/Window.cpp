/*
 * Joins a platform window to the widget pane it hosts and paints the tree into an offscreen
 * canvas. Window creation starts a repeating event timer. Each tick runs the pane timers, collects
 * the invalid region through update, invalidates it on the window and repaints it into the canvas.
 * A paint request only copies the canvas picture. When the base publishes an offscreen picture
 * instead, the redraw methods push that picture themselves.
 */
#include "pxl/Window.h"

#include "pxl/BackgroundDrawingCanvas.h"
#include "uia/DeviceContext.h"
#include "uia/EventIds.h"

#include <utility>

namespace Qor::PXL {

template <class Base>
Window<Base>::Window() : m_pCanvas(std::make_unique<BackgroundDrawingCanvas>())
{
}

template <class Base>
Window<Base>::~Window()
{
    if (m_hTimer)
        Base::killEventTimer(std::exchange(m_hTimer, nullptr));
    WindowingPane::textInputEnd();
}

template <class Base>
bool Window<Base>::hasArea() const
{
    const GP::Point size = Base::getSize(true);
    // Both sides must be at least one pixel: a 300 by 0 content size counts as no area, and the
    // redraws then skip painting.
    return size.x >= 1 && size.y >= 1;
}

template <class Base>
void Window<Base>::onSizeChanged()
{
    // The canvas holds what the view shows: the content, as the pane.
    const GP::Point content = Base::getSize(true);
    Pane::setSize(content);
    m_pCanvas->onSize(content);
}

template <class Base>
bool Window<Base>::onEvent(std::uint32_t id, UIA::EventData* data)
{
    if (id == UIA::kEventWindowDestroyed) {
        // The handle is cleared with the kill, so that the destructor does not end it again.
        if (m_hTimer)
            Base::killEventTimer(std::exchange(m_hTimer, nullptr));
        // The window's handler runs before the pane's and both always run; the event counts as
        // handled if either one handled it.
        const bool window = UIA::MainWindow::onEvent(id, data);
        return WindowingPane::onEvent(id, data) || window;
    }
    // Every other event reaches UIA::MainWindow first; its answer r is what the cases below return
    // where the pane is not asked.
    const bool r = UIA::MainWindow::onEvent(id, data);
    switch (id) {
    case UIA::kEventTimer:
        Pane::executeTimers();
        Pane::update(m_invalidRegion);
        if (!m_invalidRegion.isEmpty()) {
            Base::invalidateRegion(m_invalidRegion);
            performRedraw(false);
        }
        return true;
    case UIA::kEventWindowCreated:
        m_pCanvas->setBackingScaleFactor(Base::getBackingScaleFactor());
        Base::invalidate();
        // The tick handle is kept so the destructor and the destroyed event can stop it.
        m_hTimer = Base::setEventTimer(0, -10);
        onSizeChanged();
        redrawWholeWindow();
        return true;
    case UIA::kEventWindowSize:
        onSizeChanged();
        redrawWholeWindow();
        return true;
    case UIA::kEventWindowWillShow:
        redrawWholeWindow();
        return true;
    case UIA::kEventWindowPaint:
        if (!Base::useOffscreenPictureInsteadOfPaintEvent() && data)
            if (UIA::DeviceContext* context = static_cast<UIA::PaintEventData*>(data)->context)
                context->updateFromPicture(m_pCanvas->getPicture(), Base::hasAlphaBlending());
        return true;
    case UIA::kEventWindowBackingScale:
        if (data)
            m_pCanvas->setBackingScaleFactor(static_cast<UIA::BackingScaleEventData*>(data)->scale);
        return r;
    case UIA::kEventWindowSizeLimits:
    case UIA::kEventWindowIdealSize:
        return r;
    default:
        return WindowingPane::onEvent(id, data) || r;
    }
}

template <class Base>
void Window<Base>::redrawWholeWindow()
{
    Pane::update(m_invalidRegion);
    if (!m_invalidRegion.isEmpty())
        Base::invalidateRegion(m_invalidRegion);
    // Cleared once the window has been given the region, since the full paint below covers it
    // anyway.
    m_invalidRegion.clear();
    if (!hasArea())
        return;
    Pane::paint(*m_pCanvas, GP::Region(), ePaintAll);
    m_invalidRegion.clear();
    if (Base::useOffscreenPictureInsteadOfPaintEvent())
        Base::updateOffscreenPicture(m_pCanvas->getPicture());
}

template <class Base>
void Window<Base>::performRedraw(bool force)
{
    if (!hasArea())
        return;
    Pane::paint(*m_pCanvas, m_invalidRegion, ePaintAll);
    m_invalidRegion.clear();
    if (Base::useOffscreenPictureInsteadOfPaintEvent() && (Base::isVisible() || force))
        Base::updateOffscreenPicture(m_pCanvas->getPicture());
}

template class Window<UIA::StandaloneWindow>;

} // namespace Qor::PXL
