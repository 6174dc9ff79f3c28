/*
 * Uses a mutex and one condition variable for both pass and waitForWaiter: pass announces that it
 * is waiting and then sleeps until open.
 */
#include "platform/iokit/sim/SimGate.h"

namespace platform::iokit {

void SimGate::pass()
{
    std::unique_lock lock(m_mtx);
    m_waiting = true;
    // Wakes a test blocked in waitForWaiter before this thread sleeps.
    m_cv.notify_all();
    m_cv.wait(lock, [this] { return m_open; });
    m_waiting = false;
}

bool SimGate::waitForWaiter(std::chrono::milliseconds limit) const
{
    std::unique_lock lock(m_mtx);
    return m_cv.wait_for(lock, limit, [this] { return m_waiting; });
}

void SimGate::open()
{
    std::lock_guard lock(m_mtx);
    m_open = true;
    m_cv.notify_all();
}

bool SimGate::isOpen() const
{
    std::lock_guard lock(m_mtx);
    return m_open;
}

} // namespace platform::iokit
