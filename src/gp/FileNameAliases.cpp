/*
 * Builds, once per process, a map from well-known folders' full paths to a bracketed alias made
 * from the folder's last name. initFileNameAliasMap asks each folder query in turn and converts
 * its UTF-8 answer to a path. addAlias trims and stores each entry. The initialised flag then
 * turns every later call into a no-op, whether or not any folder was found.
 */
#include "gp/FileNameAliases.h"

#include "gp/filesystem.h"

#include <fmt/format.h>

#include <exception>

namespace Qor::GP::DETAIL {

std::map<std::string, std::string> s_mapSymbolicFolders;
bool s_bSymbolicFoldersInitialized = false;

void addAlias(const boost::filesystem::path& folder)
{
    std::string text = qor::filesystem::to_utf8_string(folder);
    // Only one trailing slash is dropped, so "/Users/x/" keys as "/Users/x" and aliases to "[x]".
    if (!text.empty() && text.back() == '/')
        text.pop_back();
    // A path with no '/' left gets no alias, such as "/" once trimmed to empty.
    const std::size_t slash = text.rfind('/');
    if (slash == std::string::npos)
        return;
    s_mapSymbolicFolders[text] = fmt::format("[{}]", text.substr(slash + 1));
}

void initFileNameAliasMap()
{
    static constexpr FolderQuery s_folders[] = {
        qor::filesystem::system_data_dir,    qor::filesystem::home_dir,
        qor::filesystem::user_documents_dir, qor::filesystem::user_music_dir,
        qor::filesystem::user_pictures_dir,
    };
    initFileNameAliasMap(s_folders);
}

void initFileNameAliasMap(std::span<const FolderQuery> folders)
{
    if (s_bSymbolicFoldersInitialized)
        return;
    // One folder that cannot be found must not keep the others out, nor make every later
    // lookup try (and fail) again.
    for (FolderQuery folder : folders) {
        try {
            addAlias(qor::filesystem::from_utf8_string(folder()));
        } catch (const std::exception&) {
        }
    }
    s_bSymbolicFoldersInitialized = true;
}

} // namespace Qor::GP::DETAIL
