#include "uia/ApplicationInstanceSingleton.h"

#include "gp/CurrentBundle.h"
#include "uia/InstanceLock.h"

namespace Qor::UIA {

bool ApplicationInstanceSingleton::hasConflictingInstance(const std::string& name, Mode)
{
    if (name.empty())
        return false;
    std::string key = name;
    if (platform::cf::BundleRef bundle = GP::getCurrentDSOHandle())
        key = bundle->identifier().value_or(name);
    return !DETAIL::InstanceLock::acquire(key);
}

} // namespace Qor::UIA
