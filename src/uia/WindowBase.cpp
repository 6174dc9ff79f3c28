/*
 * Forwards a window's operations to its platform part when it has one, and otherwise answers
 * neutral values such as an empty size or a scale of 1. The platform part is held in a unique
 * pointer that setImpl fills and onImplDestroyed empties. The auto-delete flag is kept in the
 * window so it can be pushed onto each new platform part. The Cocoa accessors find the OS objects
 * through a dynamic cast of that part.
 */
#include "uia/WindowBase.h"

#include "platform/appkit/View.h"
#include "uia/CocoaWindowImpl.h"
#include "uia/DisplayManager.h"
#include "uia/EventIds.h"
#include "uia/WindowImpl.h"

#include <cstring>

namespace Qor::UIA {

void WindowBase::CreateData::setTitle(const char* text)
{
    const std::size_t length = text ? std::strlen(text) : 0;
    // The title only grows: a 3-character title in the default 16-byte buffer keeps 16 bytes, with
    // the NUL at index 3.
    if (title.size() < length + 1)
        title.resize(length + 1);
    if (length)
        std::memcpy(title.data(), text, length);
    title[length] = '\0';
    flags |= kTitleGiven;
}

WindowBase::WindowBase() = default;

WindowBase::~WindowBase() = default;

void WindowBase::setImpl(std::unique_ptr<DETAIL::WindowImpl> impl)
{
    m_pImpl = std::move(impl);
    // A platform part set later takes the flag chosen earlier, so the order of setAutoDelete and
    // setImpl does not matter.
    if (m_pImpl)
        m_pImpl->setDeleteWindowObject(m_bAutoDelete);
}

void WindowBase::setCursor(void* cursor)
{
    if (m_pImpl)
        m_pImpl->setCursor(cursor);
}

void WindowBase::resetCursor()
{
    if (m_pImpl)
        m_pImpl->resetCursor();
}

void WindowBase::destroy()
{
    if (m_pImpl)
        m_pImpl->destroy();
}

void WindowBase::setAutoDelete(bool autoDelete)
{
    m_bAutoDelete = autoDelete;
    if (m_pImpl)
        m_pImpl->setDeleteWindowObject(autoDelete);
}

std::unique_ptr<DETAIL::WindowImpl> WindowBase::onImplDestroyed()
{
    // The window's pointer is null afterwards, so every forwarding method falls back to its
    // neutral answer.
    return std::move(m_pImpl);
}

bool WindowBase::isVisible() const
{
    return m_pImpl && m_pImpl->isVisible();
}

void WindowBase::setWindowIcon(AppModule* module, int id)
{
    if (m_pImpl)
        m_pImpl->setWindowIcon(module, id);
}

void WindowBase::show(bool visible)
{
    if (visible && !isVisible())
        sendEvent(kEventWindowWillShow, nullptr);
    // The handler of 1000013 may have ended the OS window.
    if (m_pImpl)
        m_pImpl->show(visible);
}

void WindowBase::invalidate()
{
    if (m_pImpl)
        m_pImpl->invalidate();
}

void WindowBase::invalidateRegion(const GP::Region& region)
{
    if (m_pImpl)
        m_pImpl->invalidateRegion(region);
}

GP::Point WindowBase::getSize(bool client) const
{
    return m_pImpl ? m_pImpl->getSize(client) : GP::Point{};
}

float WindowBase::getBackingScaleFactor() const
{
    return m_pImpl ? m_pImpl->getBackingScaleFactor() : 1.0f;
}

void WindowBase::textInputResetMarkedRange()
{
    if (m_pImpl)
        m_pImpl->textInputResetMarkedRange();
}

void WindowBase::toScreen(GP::Point& p) const
{
    if (m_pImpl)
        m_pImpl->toScreen(p);
}

void WindowBase::setKeyFocus()
{
    if (m_pImpl)
        m_pImpl->setKeyFocus();
}

bool WindowBase::releaseKeyFocus()
{
    return m_pImpl && m_pImpl->releaseKeyFocus();
}

void WindowBase::startRelativeMouseMove()
{
    if (m_pImpl)
        m_pImpl->startRelativeMouseMove();
}

void WindowBase::stopRelativeMouseMove()
{
    if (m_pImpl)
        m_pImpl->stopRelativeMouseMove();
}

bool WindowBase::updateOffscreenPicture(const Picture& picture)
{
    // False when offscreen pictures are not in use, whether or not a platform part exists.
    return m_bUseOffscreenPicture && m_pImpl && m_pImpl->updateOffscreenPicture(picture);
}

void* WindowBase::getOSHandle() const
{
    const auto* cocoa = dynamic_cast<const COCOA::WindowImplBase*>(m_pImpl.get());
    if (!cocoa)
        return nullptr;
    // Without its own NSWindow, the view's containing window is asked for.
    if (cocoa->getNSWindow())
        return cocoa->getNSWindow();
    return platform::appkit::View::window(cocoa->getView());
}

void* WindowBase::getNSView() const
{
    const auto* cocoa = dynamic_cast<const COCOA::WindowImplBase*>(m_pImpl.get());
    return cocoa ? cocoa->getView() : nullptr;
}

WindowState WindowBase::fixupWindowState(const WindowState& state)
{
    WindowState out = state;
    const GP::Rect& bounds = DisplayManager::getDisplayBounds();
    // With bounds of 1920 x 1080, a saved size of 2000 x 900 becomes 0 x 0, while 800 x 600 stays.
    if (out.size.x < 0 || out.size.y < 0 || out.size.x > bounds.width() || out.size.y > bounds.height())
        out.size = {0, 0};
    return out;
}

} // namespace Qor::UIA
