/*
 * Reads the user's language settings from the environment. envValue turns an unset variable into
 * an empty string, so both readers treat unset and empty alike.
 */
#include "platform/cf/Locale.h"

#include <cstdlib>
#include <sstream>

namespace platform::cf {
namespace {

std::string envValue(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

} // namespace

std::vector<std::string> languageVariableEntries()
{
    std::vector<std::string> entries;
    std::istringstream in(envValue("LANGUAGE"));
    for (std::string entry; std::getline(in, entry, ':');)
        if (!entry.empty())
            entries.push_back(entry);
    return entries;
}

std::string currentLocaleIdentifier()
{
    // An empty LC_ALL falls through to LC_MESSAGES, then to LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        std::string value = envValue(name);
        if (!value.empty())
            return value;
    }
    return {};
}

} // namespace platform::cf
