/*
 * Takes a per-user named lock with flock on a file in the first usable folder. lockPlaces lists
 * the candidate folders, PlaceFolder opens and checks each one, and acquire opens the lock file
 * relative to that folder's descriptor. The descriptor of each lock that is taken stays open in
 * heldLocks for the life of the process, because closing it gives the lock up.
 */
#include "uia/InstanceLock.h"

#include <cerrno>
#include <cstdlib>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Qor::UIA::DETAIL {
namespace {

/// Open lock files by name; closing one gives its lock up.
std::map<std::string, int>& heldLocks()
{
    // Keyed by the caller's name, not by the file name.
    static std::map<std::string, int> s_locks;
    return s_locks;
}

boost::filesystem::path absoluteFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    // Unset and relative values both give an empty path, which callers treat as no place.
    if (!value || value[0] != '/')
        return {};
    return boost::filesystem::path(value);
}

/// Makes the missing folders of `folder`, each 0700.
void makeFolders(const boost::filesystem::path& folder)
{
    boost::filesystem::path partial;
    for (const auto& part : folder) {
        partial /= part;
        // Walks the path from its root: "/" and other folders that already exist fail with EEXIST
        // and the walk goes on; any other failure stops it, and the open that follows then
        // decides.
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST)
            return;
    }
}

/// An open place's folder (a descriptor), or -1 when it fails its checks.
class PlaceFolder {
public:
    explicit PlaceFolder(const InstanceLock::tPlace& place)
    {
        if (place.folder.empty())
            return;
        using eKind = InstanceLock::tPlace::eKind;
        if (place.kind == eKind::Private)
            static_cast<void>(::mkdir(place.folder.c_str(), 0700));
        else if (place.kind == eKind::Made)
            makeFolders(place.folder);
        // O_NOFOLLOW refuses a Private folder that is itself a symbolic link; the ownership checks
        // below use fstat on the open descriptor, so they judge the folder that was actually
        // opened.
        const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (place.kind == eKind::Private ? O_NOFOLLOW : 0);
        const int fd = ::open(place.folder.c_str(), flags);
        if (fd < 0)
            return;
        struct stat info {};
        const bool folder = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode);
        const bool mine = folder && info.st_uid == ::geteuid();
        bool usable = folder;
        // Private requires no group or other permission bits at all (mode 0700 passes, 0750
        // fails); Owned only forbids group and other write; Made requires nothing beyond being a
        // folder.
        if (place.kind == eKind::Private)
            usable = mine && (info.st_mode & 077) == 0;
        else if (place.kind == eKind::Owned)
            usable = mine && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
        if (!usable) {
            ::close(fd);
            return;
        }
        m_fd = fd;
    }
    ~PlaceFolder()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    PlaceFolder(const PlaceFolder&) = delete;
    PlaceFolder& operator=(const PlaceFolder&) = delete;

    [[nodiscard]] int fd() const { return m_fd; }

private:
    int m_fd = -1;
};

} // namespace

std::vector<InstanceLock::tPlace> InstanceLock::lockPlaces()
{
    std::vector<tPlace> places;
    if (auto runtime = absoluteFromEnvironment("XDG_RUNTIME_DIR"); !runtime.empty())
        places.push_back({runtime, tPlace::eKind::Owned});
    boost::filesystem::path cache = absoluteFromEnvironment("XDG_CACHE_HOME");
    if (cache.empty())
        if (auto home = absoluteFromEnvironment("HOME"); !home.empty())
            cache = home / ".cache";
    if (!cache.empty())
        places.push_back({cache, tPlace::eKind::Made});
    boost::filesystem::path temp = absoluteFromEnvironment("TMPDIR");
    if (temp.empty())
        temp = "/tmp";
    // For example, euid 501 with TMPDIR unset gives /tmp/qor-locks-501. This place is always
    // listed, so the list is never empty.
    places.push_back({temp / ("qor-locks-" + std::to_string(::geteuid())), tPlace::eKind::Private});
    return places;
}

boost::filesystem::path InstanceLock::lockFolder()
{
    for (const tPlace& place : lockPlaces()) {
        const PlaceFolder folder(place);
        // AT_EACCESS tests with the effective IDs, the same ones the checks above compare against.
        if (folder.fd() >= 0 && ::faccessat(folder.fd(), ".", W_OK, AT_EACCESS) == 0)
            return place.folder;
    }
    return {};
}

std::string InstanceLock::fileNameFor(const std::string& name)
{
    // For example, "my app/1" becomes "my_app_1.lock".
    std::string file = name;
    for (char& c : file) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    return file + ".lock";
}

InstanceLock::eResult InstanceLock::acquire(const std::string& name)
{
    // A name this process already holds answers Taken without touching the file system.
    if (heldLocks().count(name))
        return eResult::Taken;
    const std::string file = fileNameFor(name);
    for (const tPlace& place : lockPlaces()) {
        const PlaceFolder folder(place);
        if (folder.fd() < 0)
            continue;
        // Never through a symbolic link, never truncating: the file only carries the lock.
        const int fd = ::openat(folder.fd(), file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0)
            continue; // not writable here: the next place
        // LOCK_NB makes the call fail at once rather than wait when another process holds the
        // lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            heldLocks().emplace(name, fd);
            return eResult::Taken;
        }
        const int error = errno;
        ::close(fd);
        // Only a lock held elsewhere ends the search; any other flock failure moves on to the next
        // place.
        if (error == EWOULDBLOCK)
            return eResult::HeldByAnother;
    }
    return eResult::NoPlace;
}

void InstanceLock::releaseAllForTests()
{
    // Closing each descriptor releases its flock lock.
    for (const auto& [name, fd] : heldLocks())
        ::close(fd);
    heldLocks().clear();
}

} // namespace Qor::UIA::DETAIL
