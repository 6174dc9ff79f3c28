#include "platform/sys/SystemLog.h"

#include "platform/sys/ReplaceableHook.h"

#include <algorithm>
#include <climits>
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
    // The precision bounds the read: the text need not end in a NUL.
    const int length = static_cast<int>(std::min<std::size_t>(text.size(), INT_MAX));
    ::syslog(static_cast<int>(priority), "%.*s", length, text.empty() ? "" : text.data());
}

SystemLogSink setSystemLogSink(SystemLogSink sink) { return sinkHook().replace(std::move(sink)); }

} // namespace platform::sys
