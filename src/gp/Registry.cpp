/*
 * Defines the facade's shared lock and store pointer; each call takes the recursive lock before
 * touching the store.
 */
#include "gp/Registry.h"

namespace Qor::GP {

std::recursive_mutex DETAIL::Autolock::s_mutex;
std::unique_ptr<RegistryImpl> Registry::s_pImpl;

RegistryImpl::~RegistryImpl() = default;

bool Registry::get(const char* key, std::vector<std::string>& values, eGetMode mode)
{
    std::lock_guard lock(DETAIL::Autolock::s_mutex);
    if (!s_pImpl)
        return false;
    return s_pImpl->get(key, values, mode);
}

bool Registry::deInit()
{
    std::lock_guard lock(DETAIL::Autolock::s_mutex);
    if (s_pImpl) {
        // The store shuts down while the pointer still holds it, then is freed.
        s_pImpl->shutdown();
        s_pImpl.reset();
    }
    return true;
}

} // namespace Qor::GP
