#pragma once

#include <boost/filesystem/path.hpp>

#include <string>

namespace Qor::UIA::DETAIL {

/// A per-user lock held for the life of the process: the first process to take it keeps it,
/// and the kernel frees it when that process ends, however it ends.
class InstanceLock {
public:
    /// Takes the lock of `name` in lockFolder(); false when another process holds it. Later
    /// calls with a name already taken by this process answer true again.
    static bool acquire(const std::string& name);
    /// The folder for the lock files: $XDG_RUNTIME_DIR, else the user's cache folder
    /// ($XDG_CACHE_HOME, else ~/.cache); empty when none is known.
    static boost::filesystem::path lockFolder();
    /// The lock file's name for `name`: characters other than letters, digits, '.', '-' and
    /// '_' become '_'.
    static std::string fileNameFor(const std::string& name);

    /// For tests: gives up every lock this process holds.
    static void releaseAllForTests();
};

} // namespace Qor::UIA::DETAIL
