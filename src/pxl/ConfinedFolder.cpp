/*
 * Opens files beneath a folder held by its own descriptor without ever leaving that folder.
 * openFile first asks the kernel through openat2 with RESOLVE_BENEATH. When the call is missing or
 * filtered, it walks the name one component at a time with O_NOFOLLOW, splicing each relative
 * link's target into the components still pending. s_resolver chooses kernel only, walk only, or
 * the automatic fallback. Every failure is sorted into missing, outside or error, and errno is
 * left set.
 */
#include "pxl/ConfinedFolder.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <deque>
#include <string>
#include <vector>

namespace Qor::PXL {

// Automatic by default: the walk runs only when the kernel path reports itself unsupported.
ConfinedFolder::eResolver ConfinedFolder::s_resolver = ConfinedFolder::eResolver::eAuto;

namespace {

// O_NONBLOCK keeps opening a FIFO or device from blocking, and O_NOCTTY keeps a terminal from
// becoming the controlling one.
constexpr int kFileFlags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
/// As many links as the kernel follows in one name.
constexpr int kMaxLinks = 40;

// openat2 with RESOLVE_BENEATH reports an escape as EXDEV, and the walk uses the same code, so
// both paths classify alike.
ConfinedFolder::eOpen classify(int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return ConfinedFolder::eOpen::eMissing;
    case EXDEV:
        return ConfinedFolder::eOpen::eOutside;
    default:
        return ConfinedFolder::eOpen::eError;
    }
}

/// The components of a name, in order; empty ones and "." dropped.
void prependComponents(std::deque<std::string>& pending, std::string_view name)
{
    // Splits on '/', and the loop runs once past the last slash so a trailing component is kept;
    // "a//./b/" yields "a", "b".
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (!part.empty() && part != ".")
            parts.emplace_back(part);
        start = end + 1;
    }
    // Inserted at the front so that a link's target is resolved before the components that
    // followed the link.
    pending.insert(pending.begin(), parts.begin(), parts.end());
}

} // namespace

std::optional<ConfinedFolder> ConfinedFolder::open(const boost::filesystem::path& path)
{
    // O_DIRECTORY makes a non-folder fail with ENOTDIR, and errno is left from open.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid())
        return std::nullopt;
    return ConfinedFolder(std::move(fd));
}

FileDescriptor ConfinedFolder::openFile(std::string_view relative, eOpen& result) const
{
    if (s_resolver != eResolver::eWalk) {
        bool unsupported = false;
        FileDescriptor fd = openByKernel(relative, result, unsupported);
        // Only the automatic mode falls back; a kernel-only resolver returns even an unsupported
        // failure.
        if (!unsupported || s_resolver == eResolver::eKernel)
            return fd;
    }
    return openByWalk(relative, result);
}

FileDescriptor ConfinedFolder::openByKernel(std::string_view relative, eOpen& result, bool& unsupported) const
{
    open_how how{};
    how.flags = kFileFlags;
    // RESOLVE_BENEATH refuses absolute names, climbing ".." and escaping links;
    // RESOLVE_NO_MAGICLINKS also refuses procfs-style links.
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    // Copied because a string_view need not end in a null character.
    const std::string name(relative);
    const long fd = ::syscall(SYS_openat2, m_fd.get(), name.c_str(), &how, sizeof how);
    if (fd >= 0) {
        result = eOpen::eOk;
        return FileDescriptor(int(fd));
    }
    const int error = errno;
    // Kernels before 5.6, or a filter that forbids the call.
    unsupported = error == ENOSYS || error == EPERM;
    result = classify(error);
    // Restored so the caller sees openat2's error for eError.
    errno = error;
    return {};
}

FileDescriptor ConfinedFolder::openByWalk(std::string_view relative, eOpen& result) const
{
    // The folders entered so far below this one; each ".." leaves the last.
    std::vector<FileDescriptor> entered;
    // Components still to resolve, in order; link targets are pushed onto the front.
    std::deque<std::string> pending;
    prependComponents(pending, relative);
    int links = 0;
    const auto fail = [&result](eOpen why, int error) {
        result = why;
        errno = error;
        return FileDescriptor();
    };
    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        if (name == "..") {
            if (entered.empty())
                return fail(eOpen::eOutside, EXDEV);
            entered.pop_back();
            continue;
        }
        // The last folder entered holds the component, and a link's target is relative to it too.
        const int folder = entered.empty() ? m_fd.get() : entered.back().get();
        const bool last = pending.empty();
        // Intermediate components are opened as O_PATH folders. A link there fails with ENOTDIR,
        // and the final component fails with ELOOP.
        const int flags = last ? kFileFlags | O_NOFOLLOW : O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
        FileDescriptor fd(::openat(folder, name.c_str(), flags));
        if (fd.valid()) {
            if (last) {
                result = eOpen::eOk;
                return fd;
            }
            entered.push_back(std::move(fd));
            continue;
        }
        const int error = errno;
        if (error != ELOOP && error != ENOTDIR)
            return fail(classify(error), error);
        // A symbolic link (or a file where a folder should be): its target goes in its place.
        char target[PATH_MAX];
        const ssize_t length = ::readlinkat(folder, name.c_str(), target, sizeof target);
        // A full buffer may mean a truncated target. A component that is no link makes readlinkat
        // fail, so the open's own error is reported, for example ENOTDIR as missing.
        if (length < 0 || std::size_t(length) == sizeof target)
            return fail(classify(error), error);
        // Counted over the whole walk.
        if (++links > kMaxLinks)
            return fail(eOpen::eError, ELOOP);
        if (target[0] == '/')
            return fail(eOpen::eOutside, EXDEV);
        // For "a/lnk/c" where lnk holds "../b", the pending list becomes "..", "b", "c": ".."
        // leaves a, then b and c are opened from the top folder.
        prependComponents(pending, std::string_view(target, std::size_t(length)));
    }
    // The name ends at a folder, not a file.
    return fail(eOpen::eMissing, ENOENT);
}

} // namespace Qor::PXL
