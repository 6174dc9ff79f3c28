#pragma once

#include <string>
#include <vector>

namespace platform::cf {

// The user's language settings, as the environment gives them.

/// The entries of LANGUAGE (a colon list) in order, empty ones dropped.
std::vector<std::string> languageVariableEntries();
/// The current locale's identifier: the first of LC_ALL, LC_MESSAGES, LANG that is set.
std::string currentLocaleIdentifier();

} // namespace platform::cf
