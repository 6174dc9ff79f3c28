/*
 * Stands in for change notifications by listing again on a timer on the creating thread's run
 * loop. Each list is compared with m_known, and removals are reported before arrivals. m_known
 * holds exactly one reference per service, and any extra references the list hands back are
 * released at once. The shared alive flag lets poll notice that a handler destroyed the watcher in
 * the middle of a report.
 */
#include "platform/iokit/ServiceListWatcher.h"

#include <vector>

namespace platform::iokit {

ServiceListWatcher::ServiceListWatcher(UsbBackend& backend, std::string className, UsbEventHandlers handlers,
                                       std::chrono::milliseconds interval)
    : m_backend(backend), m_className(std::move(className)), m_handlers(std::move(handlers)),
      m_pLoop(cf::RunLoop::currentHandle())
{
    // Services present at construction are only remembered and never reported as arrivals; a
    // repeated id gives back its extra reference.
    for (const ServiceId service : m_backend.listServices(m_className)) {
        if (!m_known.insert(service).second)
            m_backend.release(service);
    }
    m_timer = m_pLoop->addTimer(interval, [this] { poll(); }, cf::kCommonModes, interval);
}

ServiceListWatcher::~ServiceListWatcher()
{
    *m_pAlive = false;
    m_pLoop->invalidateTimer(m_timer);
    for (const ServiceId service : m_known)
        m_backend.release(service);
}

void ServiceListWatcher::poll()
{
    std::set<ServiceId> present;
    for (const ServiceId service : m_backend.listServices(m_className)) {
        // Drops every reference beyond one per id: a repeat within this list, or a service already
        // known, whose reference from an earlier list is kept instead.
        if (!present.insert(service).second || m_known.count(service) != 0)
            m_backend.release(service);  // a known one keeps the reference it has
    }
    std::vector<ServiceId> gone;
    std::vector<ServiceId> arrived;
    for (const ServiceId service : m_known)
        if (present.count(service) == 0)
            gone.push_back(service);
    for (const ServiceId service : present)
        if (m_known.count(service) == 0)
            arrived.push_back(service);
    m_known = std::move(present);

    // A handler may destroy this watcher: only locals are used after the first call.
    const std::shared_ptr<bool> alive = m_pAlive;
    UsbBackend& backend = m_backend;
    for (const ServiceId service : gone) {
        if (*alive && m_handlers.removed)
            m_handlers.removed(service);
        // The reference m_known held is dropped even when no handler runs or the watcher is gone,
        // because `backend` is a local.
        backend.release(service);
    }
    for (const ServiceId service : arrived) {
        // When a handler ended the watch, the rest of the arrivals were already in m_known, and
        // the destructor released them.
        if (!*alive)
            return;
        if (m_handlers.arrived) {
            // An extra reference, because m_known keeps its own; the handler must release the one
            // it receives.
            m_backend.retain(service);  // the receiver's own
            m_handlers.arrived(service);
        }
    }
}

} // namespace platform::iokit
