#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::sys {

/// One mounted file system of the mount table.
struct MountEntry {
    std::uint32_t id = 0;   ///< unique while mounted; a remount gets a new one
    std::string mountPoint; ///< where it is mounted, unescaped
    std::string fsType;     ///< "vfat", "iso9660", "nfs4", ...
    std::string source;     ///< the mounted-from device or share, unescaped
    std::string options;    ///< the mount's own options ("rw,nosuid,...")
    bool operator==(const MountEntry&) const = default;
};

/// The lines of a mountinfo table (proc(5)), with the octal escapes of the kernel ("\040" for a
/// space) decoded. Malformed lines are skipped.
std::vector<MountEntry> parseMountInfo(std::string_view text);

/// Reads and parses a mountinfo file; nullopt when it cannot be read.
std::optional<std::vector<MountEntry>> readMountTable(const std::string& path);

/// The table of this process's mount namespace.
inline constexpr const char* kProcMountInfo = "/proc/self/mountinfo";

} // namespace platform::sys
