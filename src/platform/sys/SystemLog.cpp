#include "platform/sys/SystemLog.h"

#include <mutex>
#include <string>
#include <syslog.h>

namespace platform::sys {
namespace {

std::mutex& sinkMutex()
{
    static std::mutex s_mtx;
    return s_mtx;
}

SystemLogSink& currentSink()
{
    static SystemLogSink s_sink;
    return s_sink;
}

} // namespace

void writeSystemLog(LogPriority priority, std::string_view text)
{
    SystemLogSink sink;
    {
        std::lock_guard lock(sinkMutex());
        sink = currentSink();
    }
    if (sink) {
        sink(priority, text);
        return;
    }
    const std::string copy(text);
    ::syslog(static_cast<int>(priority), "%s", copy.c_str());
}

SystemLogSink setSystemLogSink(SystemLogSink sink)
{
    std::lock_guard lock(sinkMutex());
    SystemLogSink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

} // namespace platform::sys
