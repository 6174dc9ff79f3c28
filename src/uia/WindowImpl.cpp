/*
 * Supplies the platform-neutral behaviour of a window's platform part. Position and size are read
 * and written through getRect and setRect, regions are invalidated rectangle by rectangle, and
 * events go first to the window and then, when asked, to the application.
 */
#include "uia/WindowImpl.h"

#include "gp/Region.h"
#include "uia/ApplicationLink.h"
#include "uia/EventIds.h"
#include "uia/WindowBase.h"

namespace Qor::UIA::DETAIL {

WindowImpl::~WindowImpl() = default;

void WindowImpl::idealSize()
{
    if (!isNormalSize())
        return;
    IdealSizeEventData data;
    // The event is kept from the application; only a handled answer resizes the client area.
    if (sendEvent(kEventWindowIdealSize, &data, false))
        setSize(data.size, true);
}

bool WindowImpl::isIdealSize() const
{
    if (!isNormalSize())
        return false;
    IdealSizeEventData data;
    if (!const_cast<WindowImpl*>(this)->sendEvent(kEventWindowIdealSize, &data, false))
        return true;
    return getSize(true) == data.size;
}

void WindowImpl::invalidateRegion(const GP::Region& region)
{
    if (region.isEmpty())
        return;
    // A non-empty region without items is taken as its extents rectangle.
    if (!region.first()) {
        invalidateRect(region.extents());
        return;
    }
    for (const GP::Region::Item* item = region.first(); item; item = item->next)
        invalidateRect(item->value);
}

GP::Point WindowImpl::getPosition(bool client) const
{
    GP::Rect r;
    getRect(r, client);
    return {r.left, r.top};
}

void WindowImpl::setPosition(const GP::Point& p, bool client)
{
    GP::Rect r;
    getRect(r, client);
    // Moving keeps the size: going from left 10, top 20 to the point (50, 5) shifts the rectangle
    // by 40 and -15.
    setRect(r.movedBy(p.x - r.left, p.y - r.top), client);
}

GP::Point WindowImpl::getSize(bool client) const
{
    GP::Rect r;
    getRect(r, client);
    return {r.width(), r.height()};
}

void WindowImpl::setSize(const GP::Point& size, bool client)
{
    GP::Rect r;
    getRect(r, client);
    r.right = r.left + size.x;
    r.bottom = r.top + size.y;
    setRect(r, client);
}

bool WindowImpl::sendEvent(std::uint32_t id, EventData* data, bool toApplication)
{
    if (m_window.sendEvent(id, data))
        return true;
    if (!toApplication)
        return false;
    ApplicationLink* app = ApplicationLink::current();
    return app && app->sendEvent(id, data);
}

} // namespace Qor::UIA::DETAIL
