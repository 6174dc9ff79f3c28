#pragma once

#include <string>
#include <vector>

namespace platform::foundation {

/// The folders a search can ask for; only the ones the program uses.
enum class SearchPathDirectory {
    ApplicationSupport,
    Documents,
    Music,
    Pictures,
};

enum class SearchPathDomain {
    User,
    System,
};

/// The user's home folder: $HOME, else the password database; empty when neither knows it.
[[nodiscard]] std::string homeDirectory();

/// The folders of one kind in one domain, most important first. On Linux the user's folders
/// come from the XDG settings (the XDG_*_DIR variables, else $XDG_CONFIG_HOME/user-dirs.dirs,
/// else the usual name under the home folder) and the system's data folder from
/// $XDG_DATA_DIRS. A folder is named even when it does not exist; the list is empty only
/// when the home folder is unknown. With `expandTilde` false a path under the home folder
/// starts with "~".
[[nodiscard]] std::vector<std::string> searchPathForDirectories(SearchPathDirectory directory,
                                                                SearchPathDomain domain, bool expandTilde);

} // namespace platform::foundation
