#pragma once

#include <cstdint>
#include <iosfwd>
#include <mutex>
#include <set>
#include <string>

namespace Qor::HDK2::Logging {

/// Message levels; the numbers are the interface.
enum class Level : std::uint32_t {
    Detail = 1,
    Error = 2,
    Critical = 3,
};

namespace detail {

/// The report level: 2 from start-up. Read without a lock; it only changes in tests.
extern std::uint32_t __reportLevelAsUInt;

/// Formats one message and writes it to the stream of the report level, or to the
/// system log when that level has no stream.
void __trace__msg(Level level, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace detail

/// Output streams indexed by the report level (not by the message level).
extern std::ostream* destinationStream[4];
/// Categories whose level-1 messages may be reported.
extern std::set<std::string> allowedCategories;
/// Serialises writes to the stream.
extern std::mutex mtxTrace;
extern std::string strProvider;

bool isAllowedCategory(const char* category);

/// Test hooks; nothing in the program changes the shipped settings.
/// The level is clamped to the entries of destinationStream.
void setReportLevel(std::uint32_t level);
std::uint32_t reportLevel();
/// Back to the shipped settings: report level 2, no categories, standard error for 0 and 1.
void resetSettings();

inline bool shouldReportDetail(const char* category)
{
    return detail::__reportLevelAsUInt <= 1 && isAllowedCategory(category);
}

inline bool shouldReportError() { return detail::__reportLevelAsUInt <= 2; }

} // namespace Qor::HDK2::Logging

/// Call-site filters. The format's first argument is the category, and the text ends with a
/// line feed: HDK2_LOG_ERROR("DFUDevice", "%s: Unsupported wTransferSize %u\n", size).
#define HDK2_LOG_DETAIL(category, format, ...)                                                         \
    do {                                                                                               \
        if (::Qor::HDK2::Logging::shouldReportDetail(category))                                        \
            ::Qor::HDK2::Logging::detail::__trace__msg(::Qor::HDK2::Logging::Level::Detail, format,    \
                                                       category __VA_OPT__(, ) __VA_ARGS__);           \
    } while (0)

#define HDK2_LOG_ERROR(category, format, ...)                                                          \
    do {                                                                                               \
        if (::Qor::HDK2::Logging::shouldReportError())                                                 \
            ::Qor::HDK2::Logging::detail::__trace__msg(::Qor::HDK2::Logging::Level::Error, format,     \
                                                       category __VA_OPT__(, ) __VA_ARGS__);           \
    } while (0)
