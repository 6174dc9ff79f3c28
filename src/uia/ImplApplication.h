#pragma once

#include "uia/TimerHandle.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform::cf {
class RunLoop;
}

namespace Qor::UIA {

class Application;

namespace DETAIL {

/// The platform part of the application: delayed calls on the main run loop, cancellable
/// until they start, and the terminate request to the platform application.
class ImplApplication {
public:
    explicit ImplApplication(Application& owner);
    /// Cancels every pending delayed call.
    ~ImplApplication();
    ImplApplication(const ImplApplication&) = delete;
    ImplApplication& operator=(const ImplApplication&) = delete;

    /// Runs `fn` on the main thread after `delay` (in every run-loop mode); any thread.
    TimerHandle executeAfter(std::chrono::microseconds delay, std::function<void()> fn);
    /// A call not yet started never runs; anything else is ignored. Any thread.
    void cancelTimer(TimerHandle handle);
    /// Runs `fn` on the main thread on a later pass; any thread.
    static void executeOnMainThread(std::function<void()> fn);

    /// For 'quit': asks the platform application to terminate on its next default-mode
    /// pass. Other commands do nothing.
    static void postCommandExecuteEvent(std::uint32_t command);

    [[nodiscard]] std::size_t pendingCount() const;

private:
    void finished(TimerHandle handle);

    Application& m_owner;
    mutable std::mutex m_mutex;
    std::map<TimerHandle, std::uint64_t> m_pending; ///< the run-loop timer of each call
    TimerHandle m_nNextId = 0;
    std::shared_ptr<platform::cf::RunLoop> m_pMainLoop;
    /// Tells a call that has started whether this object still exists.
    std::shared_ptr<ImplApplication*> m_pAlive;
};

} // namespace DETAIL
} // namespace Qor::UIA
