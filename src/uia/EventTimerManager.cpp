/*
 * Runs one master tick that the platform bridge drives, and hands it out to the subscribed event
 * targets. Subscriptions are list nodes kept in descending priority order, and the node pointer
 * itself serves as the timer handle. Each tick walks the list, counts the node's remaining time
 * down by the master period and sends kEventTimer when that time runs out. A busy count on each
 * node lets handlers kill timers during a tick: the node is marked as killed and is unlinked only
 * when the last pass leaves it. The bridge is installed with the first subscription and removed
 * with the last.
 */
#include "uia/EventTimerManager.h"

#include "uia/EventIds.h"
#include "uia/EventTarget.h"
#include "uia/EventTimerManagerMacosBridge.h"

namespace Qor::UIA {

EventTimerManager* gEventTimerManagerSingleton = nullptr;

void AbstractEventTimerManagerOsBridge::notifySubscribers()
{
    m_manager.notifySubscribers();
}

// An empty factory selects the run-loop bridge. The newest manager replaces any earlier one as the
// singleton.
EventTimerManager::EventTimerManager(const BridgeFactory& makeBridge)
    : m_pBridge(makeBridge ? makeBridge(*this) : std::make_unique<EventTimerManagerMacosBridge>(*this))
{
    gEventTimerManagerSingleton = this;
}

EventTimerManager::~EventTimerManager()
{
    if (!m_subscriptions.isEmpty())
        m_pBridge->deinstall();
    // A later manager stays the singleton.
    if (gEventTimerManagerSingleton == this)
        gEventTimerManagerSingleton = nullptr;
    m_subscriptions.clear();
}

// Existing periods are multiples of the current master period, so the master period may change
// only while nothing is subscribed.
void EventTimerManager::setMasterTimerTimeout(std::uint32_t ms)
{
    if (ms != 0 && m_subscriptions.isEmpty())
        m_nMasterTimeout = ms;
}

// Rounds to the nearest multiple, with an exact half rounding down, and is never below one master
// period. Master 40: 30 gives 40, 100 (r 20) gives 80, 110 (r 30) gives 120. The result is capped
// at the largest multiple that fits in int32.
std::int32_t EventTimerManager::periodFor(int intervalMs, std::uint32_t masterMs)
{
    const auto m = static_cast<std::int64_t>(masterMs);
    if (intervalMs <= m)
        return static_cast<std::int32_t>(m);
    const std::int64_t r = intervalMs % m;
    const std::int64_t period = r > m / 2 ? intervalMs - r + m : intervalMs - r;
    return static_cast<std::int32_t>(std::min<std::int64_t>(period, INT32_MAX / m * m));
}

HEventTimer EventTimerManager::subscribe(EventTarget& target, int intervalMs, int priority)
{
    const bool wasEmpty = m_subscriptions.isEmpty();
    auto node = std::make_unique<Node>();
    node->value.period = periodFor(intervalMs, m_nMasterTimeout);
    node->value.remaining = node->value.period;
    node->value.priority = priority;
    node->value.target = &target;

    Node* pos = m_subscriptions.first;
    // Skips every node of equal or higher priority. With priorities 5, 3, 3, a new 3 goes to the
    // end and a new 4 goes before the first 3, so equal priorities keep the order in which they
    // were made.
    while (pos && pos->value.priority >= priority)
        pos = pos->next;
    // Before the first node of lower priority, else at the end.
    Node* p = node.release();
    p->next = pos;
    p->prev = pos ? pos->prev : m_subscriptions.last;
    (p->prev ? p->prev->next : m_subscriptions.first) = p;
    (pos ? pos->prev : m_subscriptions.last) = p;
    // Only the first subscription starts the platform timer.
    if (wasEmpty)
        m_pBridge->install(std::chrono::milliseconds(m_nMasterTimeout));
    return p;
}

bool EventTimerManager::contains(HEventTimer timer) const
{
    for (const Node* p = m_subscriptions.first; p; p = p->next)
        if (p == timer)
            return true;
    return false;
}

// Membership is a linear walk over the list, so each kill costs time in proportion to the
// subscription count.
void EventTimerManager::kill(EventTarget& target, HEventTimer timer)
{
    // Checked by membership first: a stale handle is never read.
    if (!timer || !contains(timer) || timer->value.target != &target)
        return;
    if (timer->value.busy > 0) {
        timer->value.killed = true;
        return;
    }
    removeNode(*timer);
}

void EventTimerManager::removeNode(Node& node)
{
    m_subscriptions.take(&node);
    if (m_subscriptions.isEmpty())
        m_pBridge->deinstall();
}

// A node of period 80 with master 40 fires on every second tick, when remaining reaches exactly 0
// and is reset to 80.
void EventTimerManager::deliver(Node& node)
{
    DETAIL::EventTimerSubscription& s = node.value;
    const auto m = static_cast<std::int32_t>(m_nMasterTimeout);
    s.remaining -= m;
    // A killed node waits only for the passes inside it to leave; its target may be gone.
    if (s.killed || s.remaining > 0)
        return;
    const std::int32_t overshoot = -s.remaining;
    // A deadline missed by more than half a master period is moved to the next period without
    // sending the event.
    if (2 * overshoot > m) {
        s.remaining += s.period;
        if (s.remaining == 0)
            s.remaining = s.period;
        return;
    }
    s.remaining = s.period;
    TimerEventData data;
    data.timer = &node;
    data.period = s.period;
    s.target->sendEvent(kEventTimer, &data);
}

void EventTimerManager::leave(Node& node)
{
    --node.value.busy;
    if (node.value.killed && node.value.busy == 0)
        removeNode(node);
}

// The busy count keeps the current node listed while its handler runs, even if the handler kills
// it. If a handler throws, the pass leaves the node before the exception goes on, so a kill made
// meanwhile still completes.
void EventTimerManager::notifySubscribers()
{
    for (Node* p = m_subscriptions.first; p;) {
        ++p->value.busy;
        try {
            deliver(*p);
        } catch (...) {
            leave(*p);
            throw;
        }
        // Read only now: the handler may have freed or added other nodes.
        Node* next = p->next;
        leave(*p);
        p = next;
    }
}

} // namespace Qor::UIA
