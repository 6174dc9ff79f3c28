#pragma once

#include "gp/CharSequence.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

namespace Qor::GP {

/// Grouped debug lines, written to the trace file or else the standard error stream.
class DebugTrace {
public:
    /// 0 nothing is traced; 1 only listed groups; 2 every group except the '-' groups not listed.
    static std::int32_t s_theMode;
    static std::set<std::string> s_setDebugTraceGroups;
    /// The trace file; null for the standard error stream.
    static std::FILE* s_fErr;

    /// One line "group: text" when the group is enabled; returns what the write returned, 0
    /// when nothing was written.
    static int printLine(const char* group, const CharSequence<char>& text);
    /// Null, empty and '+' groups always are. A listed entry also enables the groups that
    /// continue it after a '.'.
    [[nodiscard]] static bool isGroupEnabled(const char* group);
    static void clearGroupFilter();
};

/// Closes the trace file if one is open and forgets it.
void fcloseall();

} // namespace Qor::GP
