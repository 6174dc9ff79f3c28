/*
 * Decides whether another instance of this program already holds the per-user single-instance
 * lock. The lock is keyed on the current bundle's identifier when there is one, and on the given
 * name otherwise. The result of InstanceLock::acquire chooses the answer. When no folder can hold
 * the lock, it warns on standard error and lets the program start.
 */
#include "uia/ApplicationInstanceSingleton.h"

#include "gp/CurrentBundle.h"
#include "uia/InstanceLock.h"

#include <cerrno>
#include <cstdio>

namespace Qor::UIA {

bool ApplicationInstanceSingleton::hasConflictingInstance(const std::string& name, Mode)
{
    if (name.empty())
        return false;
    std::string key = name;
    // Without a bundle, or with a bundle that has no identifier, the key stays the caller's name.
    if (platform::cf::BundleRef bundle = GP::getCurrentDSOHandle())
        key = bundle->identifier().value_or(name);
    switch (DETAIL::InstanceLock::acquire(key)) {
    case DETAIL::InstanceLock::eResult::Taken:
        return false;
    case DETAIL::InstanceLock::eResult::HeldByAnother:
        return true;
    case DETAIL::InstanceLock::eResult::NoPlace:
        break;
    }
    // Never refuse to start for want of a folder, but never in silence either.
    std::fprintf(stderr,
                 "%s: no folder can hold the single-instance lock ($XDG_RUNTIME_DIR, the cache folder, the "
                 "temporary folder); another instance would not be noticed\n",
                 program_invocation_short_name);
    return false;
}

} // namespace Qor::UIA
