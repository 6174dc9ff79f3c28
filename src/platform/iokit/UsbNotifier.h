#pragma once

#include "platform/iokit/UsbBackend.h"

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::iokit {

/// Hands a backend's arrivals and removals to its subscribers, each on the run loop of the
/// thread that subscribed. Backends call it from any thread, without holding their own lock
/// across nothing but a post.
class UsbNotifier {
public:
    /// `backend` retains the services handed to subscribers; it outlives the notifier.
    explicit UsbNotifier(UsbBackend& backend);
    ~UsbNotifier();
    UsbNotifier(const UsbNotifier&) = delete;
    UsbNotifier& operator=(const UsbNotifier&) = delete;

    std::unique_ptr<UsbSubscription> subscribe(std::string_view className, UsbEventHandlers handlers);
    bool hasSubscribers(std::string_view className) const;

    /// Queues the report on every subscriber of the class; each arrival carries a reference
    /// of its own, released instead when the subscription ended before delivery.
    void arrived(std::string_view className, ServiceId service);
    void removed(std::string_view className, ServiceId service);

private:
    struct tSubscriber;
    struct tLink;
    class Subscription;

    std::vector<std::shared_ptr<tSubscriber>> subscribersOf(std::string_view className) const;
    void unsubscribe(const tSubscriber* subscriber);

    UsbBackend& m_backend;
    std::shared_ptr<tLink> m_pLink;  // lets late deliveries see that the backend is gone
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<tSubscriber>> m_subscribers;
};

} // namespace platform::iokit
