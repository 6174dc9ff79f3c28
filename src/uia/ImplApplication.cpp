/*
 * Runs delayed and posted calls on the main run loop and passes the quit command on to the
 * platform application. Each delayed call is recorded in m_pending under m_mutex until it starts
 * or is cancelled. Timer callbacks reach the object only through a weak pointer, whose target the
 * destructor clears.
 */
#include "uia/ImplApplication.h"

#include "platform/appkit/Application.h"
#include "platform/cf/RunLoop.h"

namespace Qor::UIA::DETAIL {
namespace {

constexpr std::uint32_t kCommandQuit = 0x71756974; // 'quit'

} // namespace

ImplApplication::ImplApplication(Application& owner)
    : m_owner(owner), m_pMainLoop(platform::cf::RunLoop::mainHandle()), m_pAlive(std::make_shared<ImplApplication*>(this))
{
}

ImplApplication::~ImplApplication()
{
    // The pointer is cleared under the same mutex that finished() takes, so a callback either
    // finishes its bookkeeping first or sees null.
    std::lock_guard lock(m_mutex);
    *m_pAlive = nullptr;
    for (const auto& [handle, timer] : m_pending)
        m_pMainLoop->invalidateTimer(timer);
    m_pending.clear();
}

TimerHandle ImplApplication::executeAfter(std::chrono::microseconds delay, std::function<void()> fn)
{
    std::lock_guard lock(m_mutex);
    // Handles count up from 0 and are never reused while the object lives.
    const TimerHandle handle = m_nNextId++;
    // The run loop's clock is monotonic, so a change of the wall clock moves no call.
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(delay);
    const std::uint64_t timer = m_pMainLoop->addTimer(
        ms,
        [alive = std::weak_ptr<ImplApplication*>(m_pAlive), handle, fn = std::move(fn)] {
            // Forgotten before the call, so a call that throws leaves nothing pending.
            if (const auto self = alive.lock(); self && *self)
                (*self)->finished(handle);
            fn();
        },
        platform::cf::kCommonModes);
    // The mutex is still held here, so a timer that fires at once on the main thread blocks in
    // finished() until its entry exists, and then erases it.
    m_pending.emplace(handle, timer);
    return handle;
}

void ImplApplication::finished(TimerHandle handle)
{
    std::lock_guard lock(m_mutex);
    m_pending.erase(handle);
}

void ImplApplication::cancelTimer(TimerHandle handle)
{
    std::lock_guard lock(m_mutex);
    // An unknown handle, or one whose call has already started, is no longer in m_pending, so
    // nothing is done.
    const auto it = m_pending.find(handle);
    if (it == m_pending.end())
        return;
    m_pMainLoop->invalidateTimer(it->second);
    m_pending.erase(it);
}

void ImplApplication::executeOnMainThread(std::function<void()> fn)
{
    platform::cf::RunLoop::main().post([fn = std::move(fn)] { fn(); }, platform::cf::kCommonModes);
}

void ImplApplication::postCommandExecuteEvent(std::uint32_t command)
{
    if (command == kCommandQuit)
        platform::appkit::Application::postTerminate();
}

std::size_t ImplApplication::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

} // namespace Qor::UIA::DETAIL
