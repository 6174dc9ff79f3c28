/*
 * Builds a small system image under a temporary folder: device nodes, udev by-uuid and by-label
 * links, a sysfs block tree and a mountinfo file. SystemVolumeSource is pointed at these through
 * tRoots. One test looks volumes up by mount point: the name comes from a label link, otherwise
 * from the last path component, and the identifier comes from a by-uuid link. The other test
 * decides optical media from a block device name and its drive type.
 */
#include "platform/sys/VolumeSource.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

namespace {

namespace fs = boost::filesystem;

/// A device folder, udev links and sysfs block devices under a temporary folder.
class SystemVolumeSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Device nodes are empty files. The udev links reach them relatively: "../../sdb1" inside
        // dev/disk/by-uuid resolves to dev/sdb1.
        m_dir.write("dev/sdb1", "");
        m_dir.write("dev/sdc1", "");
        m_dir.write("dev/sr0", "");
        fs::create_directories(m_dir.path() / "dev/disk/by-uuid");
        fs::create_directories(m_dir.path() / "dev/disk/by-label");
        fs::create_symlink("../../sdb1", m_dir.path() / "dev/disk/by-uuid/1234-ABCD");
        // The label link keeps udev's \x20 escape, and the lookup below expects "My Stick", so the
        // escape is decoded.
        fs::create_symlink("../../sdb1", m_dir.path() / "dev/disk/by-label/My\\x20Stick");
        fs::create_symlink("../../sr0", m_dir.path() / "dev/disk/by-uuid/2020-01-01-00-00-00-00");
        // sysfs: sdb1 a partition of sdb; sdd1 a partition of a drive of type 5; sr0 itself.
        m_dir.write("sys/devices/sdb/sdb1/partition", "1");
        // The type file sits under the parent disk, not the partition. Disk sdb has type 0 and sdd
        // has type 5, and sdd1 is expected to be optical while sdb1 is not.
        m_dir.write("sys/devices/sdb/device/type", "0");
        m_dir.write("sys/devices/sdd/sdd1/partition", "1");
        m_dir.write("sys/devices/sdd/device/type", "5");
        // sr0 has no type file. It is expected to count as optical by its name alone.
        fs::create_directories(m_dir.path() / "sys/devices/sr0");
        fs::create_directories(m_dir.path() / "sys/class/block");
        // class/block holds absolute links into devices, and each partition also gets its own
        // entry there.
        for (const char* link : {"sdb", "sdd", "sr0"})
            fs::create_symlink(m_dir.path() / "sys/devices" / link, m_dir.path() / "sys/class/block" / link);
        fs::create_symlink(m_dir.path() / "sys/devices/sdb/sdb1", m_dir.path() / "sys/class/block/sdb1");
        fs::create_symlink(m_dir.path() / "sys/devices/sdd/sdd1", m_dir.path() / "sys/class/block/sdd1");

        const std::string dev = (m_dir.path() / "dev").string();
        // sdc1 has no udev link at all. The nfs source is not a device path, so neither can give a
        // label or identifier.
        m_dir.write("mountinfo", "40 1 8:17 / /media/My\\040Stick rw - vfat " + dev + "/sdb1 rw\n"
                                 "41 1 8:33 / /media/nouuid rw - vfat " + dev + "/sdc1 rw\n"
                                 "42 1 11:0 / /media/cdrom ro - iso9660 " + dev + "/sr0 ro\n"
                                 "43 1 0:60 / /mnt/share rw - nfs4 server:/export rw\n");
        // Roots, in order: the mountinfo file, the udev disk-link folder and the block class
        // folder.
        m_source = std::make_unique<platform::sys::SystemVolumeSource>(platform::sys::SystemVolumeSource::tRoots{
            (m_dir.path() / "mountinfo").string(), (m_dir.path() / "dev/disk").string(),
            (m_dir.path() / "sys/class/block").string()});
    }

    testing_support::TempDir m_dir;
    std::unique_ptr<platform::sys::SystemVolumeSource> m_source;
};

TEST_F(SystemVolumeSourceTest, VolumesAreNamedByLabelAndIdentifiedByUuid)
{
    struct tCase {
        const char* path;
        bool found;
        const char* name;
        const char* uuid;
    };
    // Without a label, the name falls back to the last mount point component and found stays false
    // when there is no identifier. "/media/My" is not a mount point, only a prefix of one, so
    // nothing is written.
    const tCase cases[] = {
        {"/media/My Stick", true, "My Stick", "1234-ABCD"},
        {"/media/nouuid", false, "nouuid", ""},
        {"/media/cdrom", true, "cdrom", "2020-01-01-00-00-00-00"},
        {"/mnt/share", false, "share", ""},
        {"/media/My", false, "", ""},
    };
    // Every mountinfo line is listed, the network share included.
    EXPECT_EQ(m_source->mountedFileSystems().size(), 4u);
    for (const tCase& c : cases) {
        SCOPED_TRACE(c.path);
        // Both outputs start empty for each case, so only what findVolume writes is compared.
        std::string name, uuid;
        EXPECT_EQ(m_source->findVolume(c.path, name, uuid), c.found);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(uuid, c.uuid);
    }
}

TEST_F(SystemVolumeSourceTest, OpticalMediaByDriveNameOrDeviceType)
{
    EXPECT_TRUE(m_source->isOpticalMedia("sr0"));
    EXPECT_TRUE(m_source->isOpticalMedia("sdd1"));
    EXPECT_FALSE(m_source->isOpticalMedia("sdb1"));
    // The whole disk sdb, with type 0, is not optical. Names that are empty, unknown, or shaped
    // like paths are rejected.
    EXPECT_FALSE(m_source->isOpticalMedia("sdb"));
    EXPECT_FALSE(m_source->isOpticalMedia("nosuch"));
    EXPECT_FALSE(m_source->isOpticalMedia("../devices/sr0"));
    EXPECT_FALSE(m_source->isOpticalMedia(""));
}

} // namespace
