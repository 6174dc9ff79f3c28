#include "uia/InstanceLock.h"

#include <boost/filesystem/operations.hpp>

#include <cstdlib>
#include <map>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace Qor::UIA::DETAIL {
namespace {

/// Open lock files by name; closing one gives its lock up.
std::map<std::string, int>& heldLocks()
{
    static std::map<std::string, int> s_locks;
    return s_locks;
}

boost::filesystem::path absoluteFromEnvironment(const char* variable)
{
    const char* value = std::getenv(variable);
    if (!value || value[0] != '/')
        return {};
    return boost::filesystem::path(value);
}

} // namespace

boost::filesystem::path InstanceLock::lockFolder()
{
    if (auto runtime = absoluteFromEnvironment("XDG_RUNTIME_DIR"); !runtime.empty())
        return runtime;
    if (auto cache = absoluteFromEnvironment("XDG_CACHE_HOME"); !cache.empty())
        return cache;
    if (auto home = absoluteFromEnvironment("HOME"); !home.empty())
        return home / ".cache";
    return {};
}

std::string InstanceLock::fileNameFor(const std::string& name)
{
    std::string file = name;
    for (char& c : file) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                           c == '-' || c == '_';
        if (!plain)
            c = '_';
    }
    return file + ".lock";
}

bool InstanceLock::acquire(const std::string& name)
{
    if (heldLocks().count(name))
        return true;
    const boost::filesystem::path folder = lockFolder();
    if (folder.empty())
        return true; // nowhere to keep a lock: never refuse to start
    boost::system::error_code ignored;
    boost::filesystem::create_directories(folder, ignored);
    const boost::filesystem::path path = folder / fileNameFor(name);
    // Never through a symbolic link, never truncating: the file only carries the lock.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    heldLocks().emplace(name, fd);
    return true;
}

void InstanceLock::releaseAllForTests()
{
    for (const auto& [name, fd] : heldLocks())
        ::close(fd);
    heldLocks().clear();
}

} // namespace Qor::UIA::DETAIL
