#pragma once

#include <compare>
#include <cstdint>

namespace Qor::PXL {

/// A file as the file system knows it: two names of one file (links, aliases) have one identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    auto operator<=>(const FileIdentity&) const = default;
};

} // namespace Qor::PXL
