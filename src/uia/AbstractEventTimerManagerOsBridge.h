#pragma once

#include <chrono>

namespace Qor::UIA {

class EventTimerManager;

/// Connects the manager to a platform timer that calls notifySubscribers every interval
/// while installed.
class AbstractEventTimerManagerOsBridge {
public:
    explicit AbstractEventTimerManagerOsBridge(EventTimerManager& manager) : m_manager(manager) {}
    virtual ~AbstractEventTimerManagerOsBridge() = default;
    AbstractEventTimerManagerOsBridge(const AbstractEventTimerManagerOsBridge&) = delete;
    AbstractEventTimerManagerOsBridge& operator=(const AbstractEventTimerManagerOsBridge&) = delete;

    /// Starts the platform timer; does nothing when it runs already.
    virtual void install(std::chrono::milliseconds interval) = 0;
    /// Stops it; does nothing when it does not run. Safe from inside a tick.
    virtual void deinstall() = 0;

    /// One tick; called by the platform timer.
    void notifySubscribers();

protected:
    EventTimerManager& m_manager;
};

} // namespace Qor::UIA
