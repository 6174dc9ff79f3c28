#include "gp/DebugTrace.h"

#include <string_view>

namespace Qor::GP {

std::int32_t DebugTrace::s_theMode = 0;
std::set<std::string> DebugTrace::s_setDebugTraceGroups;
std::FILE* DebugTrace::s_fErr = nullptr;

namespace {

bool isListed(std::string_view group)
{
    for (const std::string& entry : DebugTrace::s_setDebugTraceGroups) {
        if (group.starts_with(entry) && (group.size() == entry.size() || group[entry.size()] == '.'))
            return true;
    }
    return false;
}

} // namespace

bool DebugTrace::isGroupEnabled(const char* group)
{
    if (!group || !*group || *group == '+')
        return true;
    const std::string_view name(group);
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
    std::FILE* out = s_fErr ? s_fErr : stderr;
    // The text goes out as given, up to its length: it need not be NUL-terminated.
    const int length = static_cast<int>(text.length());
    const int written = (group && *group) ? std::fprintf(out, "%s: %.*s\n", group, length, text.data())
                                          : std::fprintf(out, "%.*s\n", length, text.data());
    std::fflush(out);
    return written;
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
