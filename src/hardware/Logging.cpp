/*
 * Holds the logging settings and formats messages for the HDK2_LOG macros. The target depends on
 * the current report level, not on the message's level: levels 0 and 1 write to standard error,
 * while 2 and 3 have no stream, so their messages go to the system log. Stream output is cut to
 * 1023 characters and serialised by mtxTrace; system-log text is formatted at full length.
 */
#include "hardware/Logging.h"

#include "platform/sys/SystemLog.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iostream>
#include <vector>

namespace Qor::HDK2::Logging {

namespace detail {
std::uint32_t __reportLevelAsUInt = 2;
}

std::ostream* destinationStream[4] = {&std::cerr, &std::cerr, nullptr, nullptr};
std::set<std::string> allowedCategories;
std::mutex mtxTrace;
std::string strProvider;

namespace {
// This is 3 here; it keeps every index into destinationStream in range.
constexpr std::uint32_t kLastReportLevel = std::size(destinationStream) - 1;
}

bool isAllowedCategory(const char* category)
{
    // A null category is never allowed; otherwise the name must be in the set exactly.
    return category != nullptr && allowedCategories.count(category) != 0;
}

void setReportLevel(std::uint32_t level) { detail::__reportLevelAsUInt = std::min(level, kLastReportLevel); }

std::uint32_t reportLevel() { return detail::__reportLevelAsUInt; }

void resetSettings()
{
    detail::__reportLevelAsUInt = 2;
    allowedCategories.clear();
    destinationStream[0] = &std::cerr;
    destinationStream[1] = &std::cerr;
    destinationStream[2] = nullptr;
    destinationStream[3] = nullptr;
}

namespace detail {

void __trace__msg(Level level, const char* format, ...)
{
    // Clamped again because the level is a plain global that can be written directly.
    std::ostream* stream = destinationStream[std::min(__reportLevelAsUInt, kLastReportLevel)];
    va_list args;
    va_start(args, format);
    if (stream != nullptr) {
        char buffer[1024];
        const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
        if (n < 0)
            return;
        // vsnprintf returns the untruncated length: a 1500-character message gives n = 1500, but
        // only 1023 characters were stored.
        const auto length = std::min<std::size_t>(static_cast<std::size_t>(n), sizeof buffer - 1);
        std::lock_guard lock(mtxTrace);
        stream->write(buffer, static_cast<std::streamsize>(length));
        stream->flush();
        return;
    }
    // Detail messages never reach the system log; they are dropped when the level has no stream.
    if (level == Level::Detail) {
        va_end(args);
        return;
    }
    // The sizing pass uses a copy because a va_list cannot be read twice; the original does the
    // real formatting.
    va_list sizing;
    va_copy(sizing, args);
    const int n = std::vsnprintf(nullptr, 0, format, sizing);
    va_end(sizing);
    if (n < 0) {
        va_end(args);
        return;
    }
    std::vector<char> text(static_cast<std::size_t>(n) + 1);
    std::vsnprintf(text.data(), text.size(), format, args);
    va_end(args);
    // Error maps to error priority, and Critical to critical priority.
    platform::sys::writeSystemLog(level == Level::Error ? platform::sys::LogPriority::Error
                                                        : platform::sys::LogPriority::Critical,
                                  std::string_view(text.data(), static_cast<std::size_t>(n)));
}

} // namespace detail

} // namespace Qor::HDK2::Logging
