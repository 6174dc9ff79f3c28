#pragma once

#include <functional>
#include <string_view>

namespace platform::sys {

/// Priorities of the system log, with the numbers syslog(3) gives them.
enum class LogPriority : int {
    Critical = 2,
    Error = 3,
    Notice = 5,
};

/// Receives one formatted entry of the system log. Tests install one to see the entries.
using SystemLogSink = std::function<void(LogPriority, std::string_view text)>;

/// Writes one entry to the system log (syslog(3) unless a sink is installed). The text is
/// passed as data, never as a format.
void writeSystemLog(LogPriority priority, std::string_view text);

/// Replaces the system-log sink; an empty sink restores syslog(3). Returns the previous one.
SystemLogSink setSystemLogSink(SystemLogSink sink);

} // namespace platform::sys
