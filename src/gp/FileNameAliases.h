#pragma once

#include <boost/filesystem/path.hpp>

#include <map>
#include <span>
#include <string>

namespace Qor::GP::DETAIL {

/// A folder's full path (UTF-8, no trailing '/') to its alias, the folder's name in brackets.
extern std::map<std::string, std::string> s_mapSymbolicFolders;
extern bool s_bSymbolicFoldersInitialized;

/// Answers one folder's path; throws when it cannot be determined.
using FolderQuery = std::string (*)();

/// Fills the alias map once with the system data folder, the home folder and the user's
/// documents, music and pictures folders. A folder that cannot be determined is left out.
void initFileNameAliasMap();
/// The same with the given folders, in this order (tests).
void initFileNameAliasMap(std::span<const FolderQuery> folders);
void addAlias(const boost::filesystem::path& folder);

} // namespace Qor::GP::DETAIL
