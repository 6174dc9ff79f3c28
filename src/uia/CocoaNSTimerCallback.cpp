/*
 * Drives a repeating tick from a one-shot platform timer. create makes the shared object and arms
 * it. Each firing invalidates the spent timer, arms a new one and then calls the bridge's
 * notifySubscribers. detach ends the cycle by invalidating the timer and dropping the bridge
 * pointer.
 */
#include "uia/CocoaNSTimerCallback.h"

#include "platform/cf/RunLoop.h"
#include "platform/foundation/NSTimer.h"
#include "uia/AbstractEventTimerManagerOsBridge.h"

namespace Qor::UIA {

std::shared_ptr<CocoaNSTimerCallback> CocoaNSTimerCallback::create(AbstractEventTimerManagerOsBridge& bridge,
                                                                   std::uint32_t intervalMs)
{
    std::shared_ptr<CocoaNSTimerCallback> callback(new CocoaNSTimerCallback(bridge, intervalMs));
    // Arming waits until the shared_ptr exists, because arm takes weak_from_this, which is empty
    // before shared ownership.
    callback->arm();
    return callback;
}

CocoaNSTimerCallback::CocoaNSTimerCallback(AbstractEventTimerManagerOsBridge& bridge, std::uint32_t intervalMs)
    : m_pBridge(&bridge), m_fInterval(static_cast<float>(intervalMs) / 1000.0f)
{
}

CocoaNSTimerCallback::~CocoaNSTimerCallback() = default;

void CocoaNSTimerCallback::arm()
{
    m_pTimer = platform::foundation::NSTimer::timerWithTimeInterval(
        std::chrono::duration<double>(m_fInterval), [weak = weak_from_this()] {
            if (const auto self = weak.lock())
                self->onTimer();
        });
    m_pTimer->addToRunLoop(platform::cf::RunLoop::current(), platform::cf::kCommonModes);
}

void CocoaNSTimerCallback::onTimer()
{
    if (!m_pBridge)
        return;
    // The last kill of the tick may release this object through the bridge.
    const std::shared_ptr<CocoaNSTimerCallback> keepAlive = shared_from_this();
    m_pTimer->invalidate();
    arm();
    m_pBridge->notifySubscribers();
}

void CocoaNSTimerCallback::detach()
{
    if (m_pTimer)
        m_pTimer->invalidate();
    m_pTimer.reset();
    m_pBridge = nullptr;
}

} // namespace Qor::UIA
