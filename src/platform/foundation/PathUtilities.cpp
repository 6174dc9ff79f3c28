/*
 * Resolves the home directory and the standard per-user directories along the XDG base-directory
 * and user-dirs conventions. It tries environment variables first, then the user-dirs.dirs file,
 * then fixed fallbacks under home. XDG variables are honoured only when they hold absolute paths.
 * Results lose trailing slashes, and searchPathForDirectories can abbreviate the home prefix to
 * "~".
 */
#include "platform/foundation/PathUtilities.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string_view>

namespace platform::foundation {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string withoutTrailingSlash(std::string path)
{
    // Keeps a lone "/", so "///" becomes "/" rather than empty.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

/// One value of user-dirs.dirs: a double-quoted text that is "$HOME/..." or absolute.
std::optional<std::string> parseUserDirValue(std::string_view value, const std::string& home)
{
    if (value.size() < 2 || value.front() != '"' || value.back() != '"')
        return std::nullopt;
    value = value.substr(1, value.size() - 2);
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash escapes the next character, so \" gives a quote; a trailing lone backslash
        // is kept.
        if (value[i] == '\\' && i + 1 < value.size())
            ++i;
        result += value[i];
    }
    constexpr std::string_view homeVar = "$HOME";
    // "$HOME/Docs" becomes home + "/Docs", and "$HOME" alone becomes home; "$HOMEX" is neither
    // this nor absolute and is rejected.
    if (result.starts_with(homeVar) && (result.size() == homeVar.size() || result[homeVar.size()] == '/'))
        return home + result.substr(homeVar.size());
    if (result.starts_with("/"))
        return result;
    return std::nullopt;
}

std::optional<std::string> userDirFromConfig(const std::string& key, const std::string& home)
{
    std::string config = environment("XDG_CONFIG_HOME");
    // A relative or unset XDG_CONFIG_HOME falls back to home/.config.
    if (config.empty() || config.front() != '/')
        config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::optional<std::string> found;
    std::string line;
    while (std::getline(in, line)) {
        const std::string_view text(line);
        // Only lines starting exactly with KEY= count, so comments and indented lines are skipped.
        // A missing file reads no lines and gives nullopt.
        if (!text.starts_with(key) || text.size() <= key.size() || text[key.size()] != '=')
            continue;
        // The file is a shell fragment: a later assignment wins.
        if (auto value = parseUserDirValue(text.substr(key.size() + 1), home))
            found = std::move(value);
    }
    return found;
}

std::string userDir(const char* key, const char* fallbackName, const std::string& home)
{
    std::string value = environment(key);
    // An absolute environment value overrides the config file.
    if (!value.empty() && value.front() == '/')
        return withoutTrailingSlash(value);
    if (auto configured = userDirFromConfig(key, home))
        return withoutTrailingSlash(*configured);
    // The fallback is returned whether or not that directory exists.
    return home + "/" + fallbackName;
}

std::string systemDataDir()
{
    const std::string dirs = environment("XDG_DATA_DIRS");
    std::string_view rest(dirs);
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view entry = rest.substr(0, colon);
        // The first absolute entry wins: "rel:/opt/share/:/usr/share" gives "/opt/share".
        if (entry.starts_with("/"))
            return withoutTrailingSlash(std::string(entry));
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    // Used when the variable is unset or holds no absolute entry.
    return "/usr/local/share";
}

std::string tildeAbbreviated(const std::string& path, const std::string& home)
{
    // With home "/home/u", "/home/u/Music" becomes "~/Music", but "/home/u2" is left alone; a home
    // of "/" is never abbreviated.
    if (home.size() <= 1 || !path.starts_with(home) || (path.size() != home.size() && path[home.size()] != '/'))
        return path;
    // Appended rather than "~" + substr: GCC 12 at -O3 warns wrongly (-Wrestrict) on that.
    std::string abbreviated = "~";
    abbreviated.append(path, home.size());
    return abbreviated;
}

} // namespace

std::string homeDirectory()
{
    std::string home = environment("HOME");
    if (!home.empty())
        return withoutTrailingSlash(home);
    // sysconf answers -1 when there is no limit, so a fixed 16384-byte buffer is used instead.
    long bufferSize = sysconf(_SC_GETPW_R_SIZE_MAX);
    if (bufferSize <= 0)
        bufferSize = 16384;
    std::string buffer(static_cast<std::size_t>(bufferSize), '\0');
    passwd entry{};
    passwd* result = nullptr;
    // With no HOME, the password entry for the real user id is used; if there is none, the result
    // is empty.
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &result) == 0 && result && result->pw_dir)
        return withoutTrailingSlash(result->pw_dir);
    return {};
}

std::vector<std::string> searchPathForDirectories(SearchPathDirectory directory, SearchPathDomain domain,
                                                  bool expandTilde)
{
    // The system domain offers only application support, taken from XDG_DATA_DIRS.
    if (domain == SearchPathDomain::System) {
        if (directory == SearchPathDirectory::ApplicationSupport)
            return {systemDataDir()};
        return {};
    }
    const std::string home = homeDirectory();
    // Without a home directory, no user path can be built, so the list is empty.
    if (home.empty())
        return {};
    std::string path;
    switch (directory) {
    case SearchPathDirectory::ApplicationSupport: {
        const std::string data = environment("XDG_DATA_HOME");
        // XDG_DATA_HOME counts only when absolute; otherwise home/.local/share is used.
        path = (!data.empty() && data.front() == '/') ? withoutTrailingSlash(data) : home + "/.local/share";
        break;
    }
    case SearchPathDirectory::Documents:
        path = userDir("XDG_DOCUMENTS_DIR", "Documents", home);
        break;
    case SearchPathDirectory::Music:
        path = userDir("XDG_MUSIC_DIR", "Music", home);
        break;
    case SearchPathDirectory::Pictures:
        path = userDir("XDG_PICTURES_DIR", "Pictures", home);
        break;
    }
    // Passing false asks for the "~" form.
    return {expandTilde ? path : tildeAbbreviated(path, home)};
}

} // namespace platform::foundation
