#pragma once

#include "platform/sys/MountTable.h"

#include <string>
#include <vector>

namespace platform::sys {

/// What the system knows about mounted volumes: the mount table, each volume's name and UUID,
/// and whether a device is optical media.
class VolumeSource {
public:
    virtual ~VolumeSource();

    virtual std::vector<MountEntry> mountedFileSystems() = 0;
    /// The volume mounted exactly at `path` (compared byte for byte): its name and UUID text.
    /// False when there is none, or when it has no UUID (the name may be set then).
    virtual bool findVolume(const std::string& path, std::string& name, std::string& uuid) = 0;
    /// The same, looked up in `table`, a mount table the caller has just read. By default the
    /// table is read again.
    virtual bool findVolumeIn(const std::vector<MountEntry>& table, const std::string& path, std::string& name,
                              std::string& uuid);
    /// True when the kernel device `deviceName` ("sr0", "sdb1") is optical media or a
    /// partition of it.
    virtual bool isOpticalMedia(const std::string& deviceName) = 0;
};

/// The running system: the mountinfo table, the udev links under /dev/disk (by-uuid,
/// by-label) and the block devices of sysfs. The roots can be moved for tests.
class SystemVolumeSource final : public VolumeSource {
public:
    struct tRoots {
        std::string mountTable = kProcMountInfo;
        std::string devDisk = "/dev/disk";
        std::string sysBlock = "/sys/class/block";
    };

    SystemVolumeSource();
    explicit SystemVolumeSource(tRoots roots);

    std::vector<MountEntry> mountedFileSystems() override;
    bool findVolume(const std::string& path, std::string& name, std::string& uuid) override;
    bool findVolumeIn(const std::vector<MountEntry>& table, const std::string& path, std::string& name,
                      std::string& uuid) override;
    bool isOpticalMedia(const std::string& deviceName) override;

private:
    tRoots m_roots;
};

} // namespace platform::sys
