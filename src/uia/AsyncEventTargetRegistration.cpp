/*
 * Ties a target's entry in the asynchronous event table to this object's lifetime. The constructor
 * registers the target and keeps the number; the destructor unregisters it.
 */
#include "uia/AsyncEventTargetRegistration.h"

#include "uia/AsyncEventTargetImpl.h"

namespace Qor::UIA {

AsyncEventTargetRegistration::AsyncEventTargetRegistration(EventTarget& target)
    : m_dest(AsyncEventTargetImpl::registerTarget(target))
{
}

AsyncEventTargetRegistration::~AsyncEventTargetRegistration()
{
    AsyncEventTargetImpl::unregisterTarget(m_dest);
}

} // namespace Qor::UIA
