#include "gp/Authentication.h"

#include <unistd.h>

namespace Qor::GP {

bool Authentication::s_bInited = false;
bool Authentication::s_bProcessElevated = false;
void* Authentication::s_pInterface = nullptr;

bool Authentication::init()
{
    if (s_bInited)
        return false;
    s_bProcessElevated = geteuid() == 0 && getuid() == 0;
    s_bInited = true;
    return true;
}

void Authentication::deInit()
{
    if (!s_bInited)
        return;
    // No authorization reference is ever made on Linux, so there is nothing to free.
    s_pInterface = nullptr;
    s_bInited = false;
}

} // namespace Qor::GP
