#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sys {

/// Starts a program from an argument list, never through a shell; true when it started.
using Launcher = std::function<bool(const std::vector<std::string>& argv)>;

/// True for an absolute http or https URL with a host, written only in URL characters (no
/// spaces, controls, quotes, backslashes or non-ASCII bytes; those must be percent-encoded).
[[nodiscard]] bool isOpenableUrl(std::string_view url);

/// Hands a web address to the desktop's opener ("xdg-open"). False when the text is not an
/// openable URL or the opener cannot start.
[[nodiscard]] bool openURL(std::string_view url);

/// Replaces the launcher (tests); an empty one restores posix_spawnp. Returns the previous one.
Launcher setLauncher(Launcher launcher);

} // namespace platform::sys
