/*
 * Filters trace lines by group and writes the enabled ones. isGroupEnabled decides by s_theMode
 * and the set of listed groups, matching a group either exactly or as a dotted prefix. printLine
 * writes one "group: text" line to s_fErr, or to standard error when no file is set, and flushes
 * it. fcloseall closes that file, which sends later lines back to standard error.
 */
#include "gp/DebugTrace.h"

#include <string>
#include <string_view>

namespace Qor::GP {

std::int32_t DebugTrace::s_theMode = 0;
std::set<std::string> DebugTrace::s_setDebugTraceGroups;
std::FILE* DebugTrace::s_fErr = nullptr;

namespace {

bool isListed(std::string_view group)
{
    for (const std::string& entry : DebugTrace::s_setDebugTraceGroups) {
        // An entry matches only whole dotted parts: "net" matches "net" and "net.http" but not
        // "network".
        if (group.starts_with(entry) && (group.size() == entry.size() || group[entry.size()] == '.'))
            return true;
    }
    return false;
}

} // namespace

bool DebugTrace::isGroupEnabled(const char* group)
{
    // A null or empty group, or one starting with '+', is printed in every mode.
    if (!group || !*group || *group == '+')
        return true;
    const std::string_view name(group);
    // Mode 1 prints only listed groups, with any leading '-' ignored; mode 2 prints every group
    // without '-', and '-' groups only when listed; other modes print none of them.
    switch (s_theMode) {
    case 1:
        return isListed(name.starts_with('-') ? name.substr(1) : name);
    case 2:
        return !name.starts_with('-') || isListed(name.substr(1));
    default:
        return false;
    }
}

int DebugTrace::printLine(const char* group, const CharSequence<char>& text)
{
    if (!isGroupEnabled(group))
        return 0;
    if (group && (*group == '-' || *group == '+'))
        ++group;
    std::string line;
    if (group && *group)
        line.append(group).append(": ");
    // The text goes out as given, exactly its length: it need not be NUL-terminated, and a NUL
    // inside it ends nothing.
    if (!text.empty())
        line.append(text.data(), text.length());
    line.push_back('\n');
    std::FILE* out = s_fErr ? s_fErr : stderr;
    const std::size_t written = std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
    // Returns the bytes written, prefix and newline included, or -1 on a short write; 0 means the
    // group was filtered out.
    return written == line.size() ? static_cast<int>(written) : -1;
}

void DebugTrace::clearGroupFilter()
{
    s_setDebugTraceGroups.clear();
}

void fcloseall()
{
    if (DebugTrace::s_fErr) {
        std::fclose(DebugTrace::s_fErr);
        DebugTrace::s_fErr = nullptr;
    }
}

} // namespace Qor::GP
