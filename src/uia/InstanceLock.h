#pragma once

#include <boost/filesystem/path.hpp>

#include <string>
#include <vector>

namespace Qor::UIA::DETAIL {

/// A per-user lock held for the life of the process: the first process to take it keeps it,
/// and the kernel frees it when that process ends, however it ends.
class InstanceLock {
public:
    enum class eResult {
        Taken,          ///< this process holds it
        HeldByAnother,  ///< another instance runs
        NoPlace,        ///< no folder can hold it: nothing is known about other instances
    };

    /// A folder the lock may live in, and how it is checked.
    struct tPlace {
        enum class eKind {
            Owned,   ///< used when it is the user's and nobody else may write in it
            Made,    ///< made (each missing folder 0700) when missing
            Private, ///< made 0700 when missing; used only when it is a real folder (never
                     ///< through a symbolic link) of the user's that nobody else may enter
        };
        boost::filesystem::path folder;
        eKind kind = eKind::Owned;
    };

    /// Takes the lock of `name` in the first of lockPlaces() that can hold it. Later calls
    /// with a name already taken by this process answer Taken again.
    [[nodiscard]] static eResult acquire(const std::string& name);
    /// The places tried, in order: $XDG_RUNTIME_DIR (the user's, not writable by others),
    /// the user's cache folder ($XDG_CACHE_HOME, else ~/.cache), a folder of the user's own
    /// under the temporary folder ($TMPDIR, else /tmp). Only absolute paths count.
    [[nodiscard]] static std::vector<tPlace> lockPlaces();
    /// The folder acquire would use now (made when it is missing); empty when none can hold
    /// the lock.
    [[nodiscard]] static boost::filesystem::path lockFolder();
    /// The lock file's name for `name`: characters other than letters, digits, '.', '-' and
    /// '_' become '_'.
    [[nodiscard]] static std::string fileNameFor(const std::string& name);

    /// For tests: gives up every lock this process holds.
    static void releaseAllForTests();
};

} // namespace Qor::UIA::DETAIL
