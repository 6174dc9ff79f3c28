#pragma once

#include "platform/cf/RunLoop.h"
#include "platform/iokit/UsbBackend.h"

#include <chrono>
#include <memory>
#include <set>
#include <string>

namespace platform::iokit {

/// A subscription for a class of services where the host tells nothing of changes: every
/// `interval` on the run loop of the creating thread it lists them again and reports the
/// difference to its handlers. It holds a reference on each service it knows, so their ids
/// stay stable between lists.
class ServiceListWatcher final : public UsbSubscription {
public:
    static constexpr std::chrono::milliseconds kDefaultInterval{1000};

    ServiceListWatcher(UsbBackend& backend, std::string className, UsbEventHandlers handlers,
                       std::chrono::milliseconds interval = kDefaultInterval);
    ~ServiceListWatcher() override;

    /// Lists once now and reports what changed since the last list.
    void poll();

private:
    UsbBackend& m_backend;
    std::string m_className;
    UsbEventHandlers m_handlers;
    std::set<ServiceId> m_known;
    std::shared_ptr<cf::RunLoop> m_pLoop;
    cf::RunLoop::TimerId m_timer = 0;
    std::shared_ptr<bool> m_pAlive = std::make_shared<bool>(true);  // a handler may end the watch
};

} // namespace platform::iokit
