/*
 * Fans backend events out to subscribers. Each subscription records its class, its handlers and
 * the subscribing thread's run loop. arrived and removed copy the matching subscribers under the
 * mutex, then post one closure per subscriber to that subscriber's loop. Destroying a Subscription
 * clears its active flag and drops it from the list, while closures already queued keep the
 * subscriber alive through a shared_ptr and check the flag when they run. tLink tells a late
 * arrival whether the notifier, and so its backend pointer, still exists.
 */
#include "platform/iokit/UsbNotifier.h"

#include "platform/cf/RunLoop.h"

#include <algorithm>
#include <atomic>

namespace platform::iokit {

struct UsbNotifier::tSubscriber {
    std::string className;
    UsbEventHandlers handlers;
    std::shared_ptr<cf::RunLoop> loop;
    // Cleared by ~Subscription and read by queued closures, which may run after the list entry is
    // gone.
    std::atomic<bool> active{true};
};

struct UsbNotifier::tLink {
    std::mutex mtx;
    UsbBackend* backend = nullptr;
};

class UsbNotifier::Subscription final : public UsbSubscription {
public:
    Subscription(UsbNotifier& notifier, std::shared_ptr<tSubscriber> subscriber)
        : m_notifier(notifier), m_pSubscriber(std::move(subscriber))
    {
    }
    ~Subscription() override
    {
        // Cleared before removal, so a closure already queued skips the handler.
        m_pSubscriber->active = false;
        m_notifier.unsubscribe(m_pSubscriber.get());
    }

private:
    UsbNotifier& m_notifier;
    std::shared_ptr<tSubscriber> m_pSubscriber;
};

UsbNotifier::UsbNotifier(UsbBackend& backend) : m_backend(backend), m_pLink(std::make_shared<tLink>())
{
    m_pLink->backend = &backend;
}

UsbNotifier::~UsbNotifier()
{
    std::lock_guard lock(m_pLink->mtx);
    // Cleared under the link's mutex, so a queued arrival either releases through a live backend
    // or skips the release.
    m_pLink->backend = nullptr;
}

std::unique_ptr<UsbSubscription> UsbNotifier::subscribe(std::string_view className, UsbEventHandlers handlers)
{
    auto subscriber = std::make_shared<tSubscriber>();
    subscriber->className = std::string(className);
    subscriber->handlers = std::move(handlers);
    subscriber->loop = cf::RunLoop::currentHandle();
    {
        std::lock_guard lock(m_mutex);
        m_subscribers.push_back(subscriber);
    }
    return std::make_unique<Subscription>(*this, std::move(subscriber));
}

bool UsbNotifier::hasSubscribers(std::string_view className) const { return !subscribersOf(className).empty(); }

void UsbNotifier::unsubscribe(const tSubscriber* subscriber)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_subscribers, [&](const auto& s) { return s.get() == subscriber; });
}

std::vector<std::shared_ptr<UsbNotifier::tSubscriber>> UsbNotifier::subscribersOf(std::string_view className) const
{
    std::lock_guard lock(m_mutex);
    // Copies are returned, so the callers post without holding m_mutex.
    std::vector<std::shared_ptr<tSubscriber>> matching;
    for (const auto& s : m_subscribers)
        if (s->className == className)
            matching.push_back(s);
    return matching;
}

void UsbNotifier::arrived(std::string_view className, ServiceId service)
{
    for (auto& subscriber : subscribersOf(className)) {
        // One reference per subscriber, taken before posting: either the handler comes to own it
        // or the closure releases it.
        m_backend.retain(service);
        subscriber->loop->post([subscriber, service, link = m_pLink] {
            if (subscriber->active && subscriber->handlers.arrived) {
                // Ownership of the reference passes to the handler.
                subscriber->handlers.arrived(service);
                return;
            }
            // An ended subscription or a missing handler gives the reference back, unless the
            // notifier has already been destroyed.
            std::lock_guard lock(link->mtx);
            if (link->backend != nullptr)
                link->backend->release(service);
        });
    }
}

void UsbNotifier::removed(std::string_view className, ServiceId service)
{
    for (auto& subscriber : subscribersOf(className)) {
        // Removals carry no reference, so a dropped report needs no cleanup.
        subscriber->loop->post([subscriber, service] {
            if (subscriber->active && subscriber->handlers.removed)
                subscriber->handlers.removed(service);
        });
    }
}

} // namespace platform::iokit
