/*
 * Keeps at most one run-loop timer callback alive between install and deinstall. An install while
 * one is already installed keeps the old interval, and destroying the bridge deinstalls it.
 */
#include "uia/EventTimerManagerMacosBridge.h"

#include "uia/CocoaNSTimerCallback.h"

namespace Qor::UIA {

EventTimerManagerMacosBridge::~EventTimerManagerMacosBridge()
{
    deinstall();
}

void EventTimerManagerMacosBridge::install(std::chrono::milliseconds interval)
{
    if (m_pCallback)
        return;
    m_pCallback = CocoaNSTimerCallback::create(*this, static_cast<std::uint32_t>(interval.count()));
}

void EventTimerManagerMacosBridge::deinstall()
{
    if (!m_pCallback)
        return;
    m_pCallback->detach();
    m_pCallback.reset();
}

} // namespace Qor::UIA
