#include "platform/foundation/NSTimer.h"

#include <algorithm>

namespace platform::foundation {

std::unique_ptr<NSTimer> NSTimer::timerWithTimeInterval(std::chrono::duration<double> interval, Callback fire)
{
    const auto ms = std::chrono::round<std::chrono::milliseconds>(interval);
    return std::unique_ptr<NSTimer>(new NSTimer(std::max(ms, std::chrono::milliseconds(0)), std::move(fire)));
}

NSTimer::NSTimer(std::chrono::milliseconds interval, Callback fire) : m_interval(interval), m_fire(std::move(fire)) {}

NSTimer::~NSTimer()
{
    invalidate();
}

void NSTimer::addToRunLoop(cf::RunLoop& loop, cf::ModeSet modes)
{
    if (m_pLoop || m_bInvalidated)
        return;
    m_pLoop = &loop;
    // The loop runs its own copy of the callback, so the timer may be destroyed while it fires.
    m_id = loop.addTimer(m_interval, m_fire, modes);
}

void NSTimer::invalidate()
{
    m_bInvalidated = true;
    if (m_pLoop)
        m_pLoop->invalidateTimer(m_id);
}

bool NSTimer::isValid() const
{
    return !m_bInvalidated && (!m_pLoop || m_pLoop->isTimerValid(m_id));
}

} // namespace platform::foundation
