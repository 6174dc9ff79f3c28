#include "platform/sys/SystemLog.h"

#include "platform/sys/ReplaceableHook.h"

#include <string>
#include <syslog.h>

namespace platform::sys {
namespace {

ReplaceableHook<SystemLogSink>& sinkHook()
{
    static ReplaceableHook<SystemLogSink> s_hook;
    return s_hook;
}

} // namespace

void writeSystemLog(LogPriority priority, std::string_view text)
{
    const SystemLogSink sink = sinkHook().get();
    if (sink) {
        sink(priority, text);
        return;
    }
    const std::string copy(text);
    ::syslog(static_cast<int>(priority), "%s", copy.c_str());
}

SystemLogSink setSystemLogSink(SystemLogSink sink) { return sinkHook().replace(std::move(sink)); }

} // namespace platform::sys
