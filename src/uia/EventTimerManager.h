#pragma once

#include "gp/List.h"
#include "uia/AbstractEventTimerManagerOsBridge.h"
#include "uia/EventData.h"
#include "uia/EventTimerSubscription.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace Qor::UIA {

class EventTarget;
class EventTimerManager;

/// The manager made last; null when there is none.
extern EventTimerManager* gEventTimerManagerSingleton;

/// One master tick for all periodic work of the user interface: an ordered list of
/// subscriptions (priority descending, then in the order made), each sent kEventTimer when
/// its period has passed. The platform timer runs exactly while a subscription exists.
/// Main thread only.
class EventTimerManager {
public:
    using BridgeFactory = std::function<std::unique_ptr<AbstractEventTimerManagerOsBridge>(EventTimerManager&)>;

    /// With the run-loop bridge (EventTimerManagerMacosBridge), or the one `makeBridge` gives.
    explicit EventTimerManager(const BridgeFactory& makeBridge = {});
    ~EventTimerManager();
    EventTimerManager(const EventTimerManager&) = delete;
    EventTimerManager& operator=(const EventTimerManager&) = delete;

    [[nodiscard]] std::uint32_t getMasterTimerTimeout() const { return m_nMasterTimeout; }
    /// Ignored for 0 and while any subscription exists.
    void setMasterTimerTimeout(std::uint32_t ms);

    /// Subscribes `target`; the interval is rounded to a multiple of the master period.
    HEventTimer subscribe(EventTarget& target, int intervalMs, int priority);
    /// Ends the subscription when `timer` is one of this list's and belongs to `target`;
    /// anything else (null, another target's, one already ended) is ignored.
    void kill(EventTarget& target, HEventTimer timer);

    /// One tick.
    void notifySubscribers();

    /// True while `timer` is listed (also while a kill waits for a pass to leave it).
    [[nodiscard]] bool contains(HEventTimer timer) const;
    [[nodiscard]] bool hasSubscriptions() const { return !m_subscriptions.isEmpty(); }
    [[nodiscard]] const AbstractEventTimerManagerOsBridge& bridge() const { return *m_pBridge; }

    /// The period a subscription of `intervalMs` gets with master period `masterMs`.
    [[nodiscard]] static std::int32_t periodFor(int intervalMs, std::uint32_t masterMs);

private:
    using Node = GP::DETAIL::ListItem<DETAIL::EventTimerSubscription>;

    void deliver(Node& node);
    void leave(Node& node);
    void removeNode(Node& node);

    std::unique_ptr<AbstractEventTimerManagerOsBridge> m_pBridge;
    std::uint32_t m_nMasterTimeout = 40;
    GP::DETAIL::OwnerListBase<DETAIL::EventTimerSubscription> m_subscriptions;
};

} // namespace Qor::UIA
