/*
 * Passes a non-null address to the platform opener; null gives false.
 */
#include "gp/External.h"

#include "platform/sys/UrlOpener.h"

namespace Qor::UIA::External {

bool openURL(const char* url)
{
    if (url == nullptr)
        return false;
    return platform::sys::openURL(url);
}

} // namespace Qor::UIA::External
