#pragma once

#include "pxl/FileDescriptor.h"

#include <boost/filesystem/path.hpp>

#include <cstdint>
#include <optional>
#include <string_view>

namespace Qor::PXL {

/// A folder held by its own descriptor, and the files beneath it opened relative to that
/// descriptor: no name leads outside it, through "..", an absolute symbolic link or a relative
/// one that climbs out. Links that stay inside are followed.
class ConfinedFolder {
public:
    enum class eOpen : std::int32_t {
        eOk = 0,
        eMissing,
        eOutside, ///< the name, or a link on its way, leads outside the folder
        eError,   ///< any other failure; errno tells which
    };

    /// How names are resolved: by the kernel (openat2) where it can, else by walking the
    /// components with O_NOFOLLOW; tests pick one.
    enum class eResolver : std::int32_t {
        eAuto = 0,
        eKernel,
        eWalk,
    };

    /// The folder at the path (a link to a folder is followed); none, with errno set, when it
    /// cannot be opened or is not a folder (ENOTDIR).
    [[nodiscard]] static std::optional<ConfinedFolder> open(const boost::filesystem::path& path);

    /// A read-only, non-blocking descriptor of the file at the relative name. On failure the
    /// descriptor is invalid, and errno is kept for eError.
    [[nodiscard]] FileDescriptor openFile(std::string_view relative, eOpen& result) const;

    [[nodiscard]] int descriptor() const { return m_fd.get(); }

    static void setResolver(eResolver resolver) { s_resolver = resolver; }

private:
    explicit ConfinedFolder(FileDescriptor fd) : m_fd(std::move(fd)) {}
    [[nodiscard]] FileDescriptor openByKernel(std::string_view relative, eOpen& result, bool& unsupported) const;
    [[nodiscard]] FileDescriptor openByWalk(std::string_view relative, eOpen& result) const;

    FileDescriptor m_fd;
    static eResolver s_resolver;
};

} // namespace Qor::PXL
