/*
 * Delivers numbered events to registered targets on the main thread. registerTarget enters a
 * target in a mutex-guarded table under a fresh number. postEvent wraps the code, number and
 * shared payload in a notification on the default centre. The dispatcher that init creates
 * observes that notification and, off the main thread, reposts it to the main run loop in the
 * common modes. There dispatchEvent looks the number up under the lock and calls the target's
 * sendEvent. deInit removes the observer, and the isInit checks drop deliveries already queued.
 */
#include "uia/AsyncEventTargetImpl.h"

#include "platform/cf/RunLoop.h"
#include "platform/foundation/NotificationCenter.h"
#include "uia/EventIds.h"
#include "uia/EventTarget.h"

#include <optional>

namespace Qor::UIA {

std::map<std::uint32_t, EventTarget*> AsyncEventTargetImpl::s_Handles;
std::recursive_mutex AsyncEventTargetImpl::s_handlesMutex;
// Numbers start at 1 and only grow, so registerTarget does not hand out 0.
std::uint32_t AsyncEventTargetImpl::s_nNextDest = 1;
std::atomic<bool> AsyncEventTargetImpl::s_bInit{false};

namespace {

using platform::foundation::Notification;
using platform::foundation::NotificationCenter;

/// What a post carries: the event, its destination and the payload, owned by the post.
struct AsyncNotification {
    std::uint32_t theCode = 0;
    std::uint32_t theDest = 0;
    // Shared, so the copy captured for the main run loop keeps the payload alive until
    // dispatchEvent has run.
    std::shared_ptr<EventData> payload;
};
using AsyncNotificationPtr = std::shared_ptr<const AsyncNotification>;

/// Observes the notification name and moves each post to the main thread.
class AsyncNotificationDispatcher {
public:
    AsyncNotificationDispatcher()
        : m_observer(NotificationCenter::defaultCenter().addObserver(
              AsyncEventTargetImpl::notificationName(), [](const Notification& n) { receiveEvent(n); }))
    {
    }
    ~AsyncNotificationDispatcher() { NotificationCenter::defaultCenter().removeObserver(m_observer); }
    AsyncNotificationDispatcher(const AsyncNotificationDispatcher&) = delete;
    AsyncNotificationDispatcher& operator=(const AsyncNotificationDispatcher&) = delete;

private:
    static void receiveEvent(const Notification& notification)
    {
        // The pointer form of any_cast yields null when the object is not an AsyncNotificationPtr,
        // so other posts under this name are ignored.
        const auto* object = std::any_cast<AsyncNotificationPtr>(&notification.object);
        if (!AsyncEventTargetImpl::isInit() || !object || !*object)
            return;
        // On the main thread delivery happens at once. Elsewhere the lambda holds its own shared
        // pointer, keeping notification and payload alive until the run loop executes it.
        if (platform::cf::RunLoop::isMainThread())
            dispatchEvent(*object);
        else
            platform::cf::RunLoop::main().post([notification = *object] { dispatchEvent(notification); },
                                               platform::cf::kCommonModes);
    }
    static void dispatchEvent(const AsyncNotificationPtr& notification)
    {
        // Checked again at delivery because deInit may have run between the repost and its
        // execution on the run loop.
        if (AsyncEventTargetImpl::isInit())
            AsyncEventTargetImpl::dispatchEvent(notification->theCode, notification->theDest,
                                                notification->payload.get());
    }

    NotificationCenter::ObserverId m_observer = 0;
};

// Function-local optional, so the dispatcher and its observer exist only between init's emplace
// and deInit's reset.
std::optional<AsyncNotificationDispatcher>& dispatcher()
{
    static std::optional<AsyncNotificationDispatcher> s_dispatcher;
    return s_dispatcher;
}

} // namespace

const char* AsyncEventTargetImpl::notificationName()
{
    return "ComTarvilAsyncNotificationDispatcherNotification";
}

bool AsyncEventTargetImpl::init(bool noPlatformPart)
{
    // A second init keeps the existing observer. With noPlatformPart no dispatcher is made and
    // isInit stays false, so nothing moves posts to the main thread.
    if (noPlatformPart || s_bInit.load())
        return true;
    dispatcher().emplace();
    s_bInit.store(true);
    return true;
}

void AsyncEventTargetImpl::deInit()
{
    // The exchange makes a repeated deInit, or one without init, return without touching the
    // dispatcher.
    if (!s_bInit.exchange(false))
        return;
    dispatcher().reset();
}

std::uint32_t AsyncEventTargetImpl::registerTarget(EventTarget& target)
{
    std::lock_guard lock(s_handlesMutex);
    // For example, the first registration gets 1 and the next 2; unregistering 1 does not make it
    // available again.
    const std::uint32_t dest = s_nNextDest++;
    s_Handles.emplace(dest, &target);
    return dest;
}

void AsyncEventTargetImpl::unregisterTarget(std::uint32_t dest)
{
    std::lock_guard lock(s_handlesMutex);
    s_Handles.erase(dest);
}

bool AsyncEventTargetImpl::postEvent(std::uint32_t code, std::uint32_t dest)
{
    return postEvent(code, dest, nullptr);
}

bool AsyncEventTargetImpl::postEvent(std::uint32_t code, std::uint32_t dest, std::shared_ptr<EventData> payload)
{
    // Refused before anything is posted, so a payload event without its record fails at the call
    // rather than silently at delivery.
    if (!payload && eventCarriesPayload(code))
        return false;
    const auto notification = std::make_shared<const AsyncNotification>(AsyncNotification{code, dest, std::move(payload)});
    NotificationCenter::defaultCenter().post(Notification{notificationName(), AsyncNotificationPtr(notification)});
    return true;
}

bool AsyncEventTargetImpl::dispatchEvent(std::uint32_t code, std::uint32_t dest, EventData* payload)
{
    if (!payload && eventCarriesPayload(code))
        return false;
    // Held during the call, so a target cannot be unregistered (and freed) while it handles
    // the event; recursive, so the handler may use the table itself.
    std::lock_guard lock(s_handlesMutex);
    const auto it = s_Handles.find(dest);
    if (it == s_Handles.end())
        return false;
    // Events without a payload get a default EventData from the stack, so sendEvent is never
    // handed null.
    EventData empty;
    return it->second->sendEvent(code, payload ? payload : &empty);
}

} // namespace Qor::UIA
