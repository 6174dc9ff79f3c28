/*
 * Provides exclusive advisory file locks through BSD flock, on either a raw descriptor or a stdio
 * stream, and finds well-known user and system folders through the platform's search-path queries.
 * The three lock entry points share one helper. It picks the descriptor, retries when a signal
 * interrupts the call, and reports real failures on the standard error. Converting between UTF-8
 * text and boost paths is a plain copy.
 */
#include "gp/filesystem.h"

#include "platform/foundation/PathUtilities.h"

#include <boost/filesystem/exception.hpp>
#include <boost/system/error_code.hpp>

#include <sys/file.h>

#include <cerrno>
#include <cstring>
#include <iostream>

namespace qor::filesystem {

namespace {

// No process-wide lock around flock: it needs none, and holding one across a blocking
// lock would stall every other lock call of the process, the unlock that ends the wait
// included.
bool flockHandle(const file_handle& handle, int operation)
{
    // The descriptor wins: a handle with fd 3 and a FILE uses 3. Only a negative fd falls back on
    // fileno of the stream.
    int fd = handle.fd;
    if (fd < 0 && handle.file)
        fd = fileno(handle.file);
    if (fd < 0) {
        std::cerr << "filesystem: invalid file or descriptor" << std::endl;
        return false;
    }
    int result = 0;
    // A signal arriving during a blocking LOCK_EX makes flock fail with EINTR; the loop restarts
    // the wait instead of reporting a false failure.
    do {
        result = flock(fd, operation);
    } while (result != 0 && errno == EINTR);
    if (result == 0)
        return true;
    // Only for the non-blocking try, contention is an expected outcome, so it returns false
    // without printing anything.
    if ((operation & LOCK_NB) && errno == EWOULDBLOCK)
        return false;
    std::cerr << "filesystem: " << std::strerror(errno) << std::endl;
    return false;
}

std::string userFolder(platform::foundation::SearchPathDirectory directory,
                       platform::foundation::SearchPathDomain domain)
{
    const auto found = platform::foundation::searchPathForDirectories(directory, domain, true);
    // Only the first returned path is used. An empty list or an empty first entry becomes a
    // filesystem_error carrying no error code.
    if (found.empty() || found.front().empty())
        throw boost::filesystem::filesystem_error("Error retrieving directory", boost::system::error_code());
    return found.front();
}

} // namespace

bool lock_file(const file_handle& handle)
{
    return flockHandle(handle, LOCK_EX);
}

bool try_lock_file(const file_handle& handle)
{
    return flockHandle(handle, LOCK_EX | LOCK_NB);
}

bool unlock_file(const file_handle& handle)
{
    return flockHandle(handle, LOCK_UN);
}

std::string to_utf8_string(const boost::filesystem::path& path)
{
    return path.string();
}

boost::filesystem::path from_utf8_string(const std::string& text)
{
    return boost::filesystem::path(text);
}

std::string home_dir()
{
    std::string home = platform::foundation::homeDirectory();
    // An empty home path from the platform is turned into an exception, so callers never build
    // paths from an empty string.
    if (home.empty())
        throw boost::filesystem::filesystem_error("Home folder cannot be inferred", boost::system::error_code());
    return home;
}

std::string system_data_dir()
{
    return userFolder(platform::foundation::SearchPathDirectory::ApplicationSupport,
                      platform::foundation::SearchPathDomain::System);
}

std::string user_documents_dir()
{
    return userFolder(platform::foundation::SearchPathDirectory::Documents,
                      platform::foundation::SearchPathDomain::User);
}

std::string user_music_dir()
{
    return userFolder(platform::foundation::SearchPathDirectory::Music, platform::foundation::SearchPathDomain::User);
}

std::string user_pictures_dir()
{
    return userFolder(platform::foundation::SearchPathDirectory::Pictures,
                      platform::foundation::SearchPathDomain::User);
}

} // namespace qor::filesystem
