/*
 * Tests how VolumeManager builds its volume list and tells its clients about mounts and unmounts.
 * Each test points the workspace at a private, empty mount table, supplies a home folder under a
 * temporary directory and installs a fake volume source that the test fills. start brings up
 * DeviceNotification before VolumeManager, and notices are then pushed through
 * DeviceNotification::onVolumeChanged or through a rewritten table and checkMounts. Every client
 * callback lands in one shared vector, so both what each client was told and the order across
 * clients are checked. TearDown shuts both down and clears the injected source and provider, so no
 * test sees another's state.
 */
#include "gp/VolumeManager.h"

#include "platform/appkit/Workspace.h"
#include "platform/sys/VolumeSource.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <boost/filesystem.hpp>

#include <functional>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Qor::GP;
using platform::sys::MountEntry;

/// Mounted file systems, volume identities and optical devices as a test sets them. As on the
/// running system, only a device can have a UUID; a share is named after its mount point.
class FakeVolumeSource final : public platform::sys::VolumeSource {
public:
    // Returned as they stand by mountedFileSystems, in the order they were added.
    std::vector<MountEntry> mounts;
    // Holds the name and UUID per mount point; a share keeps an empty UUID.
    std::map<std::string, std::pair<std::string, std::string>> identities; // path -> name, uuid
    // Holds device base names such as "sr2", not "/dev/" paths, matching how isOpticalMedia is
    // asked.
    std::set<std::string> optical;

    // Adds a mount entry with "rw" options and records its identity under the mount point, so a
    // later findVolume on that path finds it.
    void mount(std::uint32_t id, const std::string& path, const std::string& type, const std::string& device,
               const std::string& name, const std::string& uuid)
    {
        mounts.push_back({id, path, type, device, "rw"});
        identities[path] = {name, uuid};
    }
    // Names the share after the last part of its mount point, so "/mnt/smb" gives "smb", and
    // leaves the UUID empty.
    void share(std::uint32_t id, const std::string& path, const std::string& type, const std::string& source)
    {
        mount(id, path, type, source, boost::filesystem::path(path).filename().string(), "");
    }
    // Removes both the entry and its identity, so a later rescan no longer sees the path.
    void unmount(const std::string& path)
    {
        std::erase_if(mounts, [&](const MountEntry& entry) { return entry.mountPoint == path; });
        identities.erase(path);
    }

    std::vector<MountEntry> mountedFileSystems() override { return mounts; }
    // Fills name and UUID whenever the path is known but returns true only with a UUID, so a share
    // hands back its name while reporting no volume.
    bool findVolume(const std::string& path, std::string& name, std::string& uuid) override
    {
        auto it = identities.find(path);
        if (it == identities.end())
            return false;
        name = it->second.first;
        uuid = it->second.second;
        return !uuid.empty();
    }
    bool isOpticalMedia(const std::string& device) override { return optical.count(device) != 0; }
};

// One callback as received; the defaulted equality lets whole call sequences be compared with
// EXPECT_EQ.
struct tCall {
    eVolumeChange change;
    VolumeInfo info;
    std::string client;
    bool operator==(const tCall&) const = default;
};

// Records each callback into a vector shared with the other clients, then runs onCall, so anything
// onCall triggers comes after this client's own entry.
class RecordingClient final : public VolumeClient {
public:
    RecordingClient(std::string name, std::vector<tCall>& calls) : m_name(std::move(name)), m_calls(calls) {}
    void onVolumeChange(eVolumeChange change, const VolumeInfo& info) override
    {
        m_calls.push_back({change, info, m_name});
        if (onCall)
            onCall();
    }
    std::function<void()> onCall;

private:
    std::string m_name;
    // Borrowed, not owned: the fixture's m_calls must outlive every client.
    std::vector<tCall>& m_calls;
};

class VolumeManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder is named "alice", and that name becomes the home entry's name in home().
        m_home = (m_dir.path() / "alice").string();
        boost::filesystem::create_directories(m_home);
        // An empty table, so the workspace sees no mounts until a test writes one.
        m_table = m_dir.write("mountinfo", "").string();
        platform::appkit::Workspace::shared().setMountTablePath(m_table); // never the live table
        // Captures this, so the provider must be cleared in TearDown before the fixture goes away.
        VolumeManager::setHomeDirProvider([this] { return m_home; });
        VolumeManager::setVolumeSource(m_source);
    }
    void TearDown() override
    {
        // The manager goes down before the notification layer it listens to, and the statics are
        // cleared so the next test starts unconfigured.
        VolumeManager::deInit();
        DeviceNotification::deInit();
        VolumeManager::setVolumeSource(nullptr);
        VolumeManager::setHomeDirProvider(nullptr);
    }
    // Order matters: initialising VolumeManager without DeviceNotification leaves its listener
    // registrations dropped, as NothingHappensOutsideTheStartedLifetime shows.
    void start()
    {
        ASSERT_TRUE(DeviceNotification::init());
        ASSERT_TRUE(VolumeManager::init());
    }
    // The entry every started list begins with: type 64 and the manager's fixed home UUID.
    VolumeInfo home() const { return {"alice", VolumeManager::kHomeFolderUUID, 64, m_home}; }

    testing_support::TempDir m_dir;
    std::string m_home;
    std::string m_table;
    std::shared_ptr<FakeVolumeSource> m_source = std::make_shared<FakeVolumeSource>();
    std::vector<tCall> m_calls;
};

// Types follow the file system: 1 for local disks, 2 for udf, iso9660 or an optical device, 32 for
// cddafs, 16 for network shares, whose name is the mount point's last part and whose UUID is the
// mount source.
TEST_F(VolumeManagerTest, RescanClassifiesByFileSystemAndSkipsWhatIsNotBrowsable)
{
    FakeVolumeSource& src = *m_source;
    // Left out of the list, like the share under /automount, while the nfs4 share under /mnt is
    // kept.
    src.share(1, "/Network/share", "nfs", "server:/x");
    src.share(2, "/automount/home", "nfs", "server:/y");
    // autofs is left out.
    src.share(3, "/media/auto", "autofs", "systemd-1");
    src.mount(4, "/media/STICK", "msdos", "/dev/disk2s1", "STICK", "u4");
    src.mount(5, "/media/usb", "vfat", "/dev/sdb1", "usb", "u5");
    src.mount(6, "/media/dvd", "udf", "/dev/sr0", "DVD", "u6");
    src.mount(7, "/media/iso", "iso9660", "/dev/sr1", "ISO", "u7");
    src.mount(8, "/media/odd", "vfat", "/dev/sr2", "odd", "u8");
    // A vfat volume on an optical device is still listed as type 2.
    src.optical.insert("sr2");
    src.mount(9, "/media/audio", "cddafs", "/dev/sr3", "Audio CD", "u9");
    src.share(10, "/mnt/nfs", "nfs4", "server:/z");
    src.mount(11, "/", "ext4", "/dev/sda1", "/", "u11");
    // Left out because the source reports no UUID for it.
    src.mount(12, "/media/nouuid", "vfat", "/dev/sdc1", "nouuid", "");
    src.mount(13, "/srv/pool", "btrfs", "/dev/sdd1", "pool", "u13");
    src.mount(14, "/srv/logs", "xfs", "/dev/sde1", "logs", "u14");
    src.mount(15, "/media/card", "exfat", "/dev/mmcblk0p1", "card", "u15");
    src.share(16, "/mnt/smb", "cifs", "//server/public");
    src.share(17, "/mnt/smb3", "smb3", "//server/private");
    // tmpfs and the sshfs share below are left out.
    src.mount(18, "/run/user/1000", "tmpfs", "tmpfs", "1000", "");
    src.share(19, "/mnt/sshfs", "fuse.sshfs", "alice@server:");
    start();
    const std::vector<VolumeInfo> expected{
        home(),
        {"STICK", "u4", 1, "/media/STICK"},
        {"usb", "u5", 1, "/media/usb"},
        {"DVD", "u6", 2, "/media/dvd"},
        {"ISO", "u7", 2, "/media/iso"},
        {"odd", "u8", 2, "/media/odd"},
        {"Audio CD", "u9", 32, "/media/audio"},
        {"nfs", "server:/z", 16, "/mnt/nfs"},
        {"/", "u11", 1, "/"},
        {"pool", "u13", 1, "/srv/pool"},
        {"logs", "u14", 1, "/srv/logs"},
        {"card", "u15", 1, "/media/card"},
        {"smb", "//server/public", 16, "/mnt/smb"},
        {"smb3", "//server/private", 16, "/mnt/smb3"},
    };
    // Home first, then the kept volumes in the order the source lists them.
    EXPECT_EQ(VolumeManager::volumes(), expected);
}

// A client registered with an empty name and UUID hears every volume; one with a name or a UUID
// hears only the matching volume.
TEST_F(VolumeManagerTest, MountsKeepTheirTypeAndUnmountsLeaveTheList)
{
    m_source->mount(1, "/media/old", "vfat", "/dev/sdb1", "OLD", "u-old");
    start();
    RecordingClient any("any", m_calls), byName("byName", m_calls), byUuid("byUuid", m_calls),
        other("other", m_calls);
    // Clients are told from the last registered to the first, hence byUuid, then byName, then any;
    // "other" matches nothing.
    VolumeManager::addListener("", "", &any);
    VolumeManager::addListener("NEW", "", &byName);
    VolumeManager::addListener("", "u-new", &byUuid);
    VolumeManager::addListener("OTHER", "", &other);

    m_source->mount(2, "/media/new", "iso9660", "/dev/sr0", "NEW", "u-new");
    DeviceNotification::onVolumeChanged(DeviceNotificationListener::eMounted, "/media/new");
    const VolumeInfo added{"NEW", "u-new", 2, "/media/new"};
    EXPECT_EQ(m_calls, (std::vector<tCall>{{eVolumeMounted, added, "byUuid"},
                                           {eVolumeMounted, added, "byName"},
                                           {eVolumeMounted, added, "any"}}));
    // A new volume is appended after the ones already listed.
    EXPECT_EQ(VolumeManager::volumes().back(), added);

    // Still mounted: an unmount notice changes nothing.
    m_calls.clear();
    // The manager checks the source rather than trusting the notice: the path is still mounted
    // there, so nothing is told or removed.
    DeviceNotification::onVolumeChanged(DeviceNotificationListener::eUnmounted, "/media/new");
    EXPECT_TRUE(m_calls.empty());
    // Home, OLD and NEW.
    EXPECT_EQ(VolumeManager::volumes().size(), 3u);

    m_source->unmount("/media/new");
    DeviceNotification::onVolumeChanged(DeviceNotificationListener::eUnmounted, "/media/new");
    EXPECT_EQ(m_calls, (std::vector<tCall>{{eVolumeUnmounted, added, "byUuid"},
                                           {eVolumeUnmounted, added, "byName"},
                                           {eVolumeUnmounted, added, "any"}}));
    EXPECT_EQ(VolumeManager::volumes(), (std::vector<VolumeInfo>{home(), {"OLD", "u-old", 1, "/media/old"}}));
}

TEST_F(VolumeManagerTest, ClientsMayCallBackAndChangeTheClientList)
{
    start();
    RecordingClient first("first", m_calls), second("second", m_calls);
    VolumeManager::addListener("", "", &first);
    VolumeManager::addListener("", "", &second);
    // second is told first, reads the list from inside its callback and removes both clients, so
    // first is never told.
    second.onCall = [&] {
        EXPECT_FALSE(VolumeManager::volumes().empty()); // re-entry: recursive locks
        VolumeManager::removeListener(&second);
        VolumeManager::removeListener(&first);
    };
    m_source->mount(2, "/media/x", "vfat", "/dev/sdb1", "X", "ux");
    DeviceNotification::onVolumeChanged(DeviceNotificationListener::eMounted, "/media/x");
    ASSERT_EQ(m_calls.size(), 1u);
    EXPECT_EQ(m_calls[0].client, "second");
}

// Whoever a callback removes, every listener or client still registered is told exactly once.
TEST_F(VolumeManagerTest, RemovalsDuringANoticeSkipNoOneAndRepeatNoOne)
{
    start();
    // Counts notices and runs an optional action inside each one.
    struct tListener final : DeviceNotificationListener {
        std::function<void()> onNotice;
        int notices = 0;
        void onVolumeChanged(eState, const std::string&) override
        {
            ++notices;
            if (onNotice)
                onNotice();
        }
    } leaving, staying;
    // Removes itself while a notice is being delivered.
    leaving.onNotice = [&] { DeviceNotification::removeListener(&leaving); };
    DeviceNotification::addListener(&leaving);
    DeviceNotification::addListener(&staying);
    DeviceNotification::onVolumeChanged(DeviceNotificationListener::eMounted, "/nowhere");
    EXPECT_EQ(leaving.notices, 1);
    // Removing one listener mid-notice must not shift the next one out of the loop.
    EXPECT_EQ(staying.notices, 1) << "the listener after one that left was skipped";
    // Otherwise staying would count the notice sent below.
    DeviceNotification::removeListener(&staying);

    // Clients are told from the last to the first; the last one removes the first.
    RecordingClient a("a", m_calls), b("b", m_calls), c("c", m_calls);
    VolumeManager::addListener("", "", &a);
    VolumeManager::addListener("", "", &b);
    VolumeManager::addListener("", "", &c);
    // c is told first and removes a, which has not been told yet, so a is never told.
    c.onCall = [&] { VolumeManager::removeListener(&a); };
    m_source->mount(2, "/media/x", "vfat", "/dev/sdb1", "X", "ux");
    DeviceNotification::onVolumeChanged(DeviceNotificationListener::eMounted, "/media/x");
    std::vector<std::string> told;
    for (const tCall& call : m_calls)
        told.push_back(call.client);
    EXPECT_EQ(told, (std::vector<std::string>{"c", "b"}));
}

TEST_F(VolumeManagerTest, NothingHappensOutsideTheStartedLifetime)
{
    RecordingClient client("client", m_calls);
    // Not started: the helper's registration is dropped and notices go nowhere.
    ASSERT_TRUE(VolumeManager::init());
    VolumeManager::addListener("", "", &client);
    m_source->mount(2, "/media/x", "vfat", "/dev/sdb1", "X", "ux");
    DeviceNotification::onVolumeChanged(DeviceNotificationListener::eMounted, "/media/x");
    EXPECT_TRUE(m_calls.empty());
    VolumeManager::deInit();

    start();
    VolumeManager::addListener("", "", &client);
    // After deInit, neither a notice nor a direct onVolumeChange reaches the client, and the list
    // is emptied.
    VolumeManager::deInit();
    DeviceNotification::onVolumeChanged(DeviceNotificationListener::eMounted, "/media/x");
    VolumeManager::onVolumeChange(eVolumeMounted, {"X", "ux", 0, "/media/x"});
    EXPECT_TRUE(m_calls.empty());
    EXPECT_TRUE(VolumeManager::volumes().empty());
}

TEST_F(VolumeManagerTest, AMissingHomeFolderOnlyDropsTheHomeEntry)
{
    m_source->mount(1, "/media/usb", "vfat", "/dev/sdb1", "usb", "u1");
    // The provider throws; only the home entry is lost and init still succeeds.
    VolumeManager::setHomeDirProvider([]() -> std::string { throw std::runtime_error("no home"); });
    start();
    EXPECT_EQ(VolumeManager::volumes(), (std::vector<VolumeInfo>{{"usb", "u1", 1, "/media/usb"}}));
}

// The whole road: the workspace reads a mount table the test writes, the run-time listener
// object passes the notices on, and the volume facts come from a device tree in a folder.
TEST_F(VolumeManagerTest, MountTableChangesReachTheClients)
{
    namespace fs = boost::filesystem;
    m_dir.write("dev/sdb1", "");
    fs::create_directories(m_dir.path() / "dev/disk/by-uuid");
    fs::create_directories(m_dir.path() / "dev/disk/by-label");
    // udev-style links that name sdb1 by UUID and by label; the label's \x20 stands for a space,
    // giving "My Stick".
    fs::create_symlink("../../sdb1", m_dir.path() / "dev/disk/by-uuid/1234-ABCD");
    fs::create_symlink("../../sdb1", m_dir.path() / "dev/disk/by-label/My\\x20Stick");
    fs::create_directories(m_dir.path() / "sys/class/block");
    VolumeManager::setVolumeSource(std::make_shared<platform::sys::SystemVolumeSource>(
        platform::sys::SystemVolumeSource::tRoots{m_table, (m_dir.path() / "dev/disk").string(),
                                                  (m_dir.path() / "sys/class/block").string()}));
    start();
    // The run-time listener object exists once both are started.
    ASSERT_NE(QorDeviceNotificationListener::s_pNSListener, nullptr);
    RecordingClient client("client", m_calls);
    VolumeManager::addListener("", "", &client);

    // Starts with a space so that "40" or "41" in front completes the mount id; the mount point's
    // \040 is a space.
    const std::string line = " 1 8:17 / /media/alice/My\\040Stick rw,nosuid - vfat " +
                             (m_dir.path() / "dev/sdb1").string() + " rw\n";
    const VolumeInfo stick{"My Stick", "1234-ABCD", 1, "/media/alice/My Stick"};
    struct tStep {
        const char* what;
        std::string table;
        std::vector<tCall> expected;
    };
    // The unmount step writes an empty table; the remount reuses the device under a new mount id.
    const std::vector<tStep> steps{
        {"mount", "40" + line, {{eVolumeMounted, stick, "client"}}},
        {"unmount", "", {{eVolumeUnmounted, stick, "client"}}},
        {"remount", "41" + line, {{eVolumeMounted, stick, "client"}}},
    };
    for (const tStep& step : steps) {
        SCOPED_TRACE(step.what);
        m_calls.clear();
        m_dir.write("mountinfo", step.table);
        // Rereads the written table and reports the differences.
        platform::appkit::Workspace::shared().checkMounts();
        EXPECT_EQ(m_calls, step.expected);
    }
    // After the remount the stick is listed once.
    EXPECT_EQ(VolumeManager::volumes(), (std::vector<VolumeInfo>{home(), stick}));
}

// The running system's source over a written table: a stick and a disk are named by their
// udev links, the shares by their mount points and sources; a share's mount and unmount
// reach the clients too.
TEST_F(VolumeManagerTest, TheSystemSourceListsSticksDisksAndShares)
{
    namespace fs = boost::filesystem;
    const fs::path dev = m_dir.path() / "dev";
    m_dir.write("dev/sdb1", "");
    m_dir.write("dev/sda2", "");
    fs::create_directories(dev / "disk/by-uuid");
    fs::create_directories(dev / "disk/by-label");
    fs::create_symlink("../../sdb1", dev / "disk/by-uuid/1234-ABCD");
    fs::create_symlink("../../sdb1", dev / "disk/by-label/STICK");
    fs::create_symlink("../../sda2", dev / "disk/by-uuid/0f3c9a52-7d1e-4b8a-9c3e-2a6b5d4e1f70");
    fs::create_directories(m_dir.path() / "sys/class/block");
    // An unlabelled disk is named after its mount point, "data"; proc is left out.
    const std::string fixed = "36 1 8:17 / /media/alice/STICK rw,nosuid - vfat " + (dev / "sdb1").string() +
                              " rw\n"
                              "37 1 8:2 / /mnt/data rw,relatime - ext4 " + (dev / "sda2").string() +
                              " rw\n"
                              "38 1 0:61 / /mnt/smb rw - cifs //server/public rw\n"
                              "39 1 0:62 / /proc rw - proc proc rw\n";
    const std::string nfs = "40 1 0:63 / /mnt/nfs rw - nfs4 server:/export rw\n";
    m_dir.write("mountinfo", fixed);
    VolumeManager::setVolumeSource(std::make_shared<platform::sys::SystemVolumeSource>(
        platform::sys::SystemVolumeSource::tRoots{m_table, (dev / "disk").string(),
                                                  (m_dir.path() / "sys/class/block").string()}));
    start();
    const std::vector<VolumeInfo> listed{
        home(),
        {"STICK", "1234-ABCD", 1, "/media/alice/STICK"},
        {"data", "0f3c9a52-7d1e-4b8a-9c3e-2a6b5d4e1f70", 1, "/mnt/data"},
        {"smb", "//server/public", 16, "/mnt/smb"},
    };
    // Share names come from mount points and their UUIDs from the mount sources, as with the fake
    // source.
    EXPECT_EQ(VolumeManager::volumes(), listed);

    RecordingClient client("client", m_calls);
    VolumeManager::addListener("", "", &client);
    const VolumeInfo share{"nfs", "server:/export", 16, "/mnt/nfs"};
    m_dir.write("mountinfo", fixed + nfs);
    platform::appkit::Workspace::shared().checkMounts();
    EXPECT_EQ(m_calls, (std::vector<tCall>{{eVolumeMounted, share, "client"}}));
    EXPECT_EQ(VolumeManager::volumes().back(), share);

    m_calls.clear();
    m_dir.write("mountinfo", fixed);
    platform::appkit::Workspace::shared().checkMounts();
    EXPECT_EQ(m_calls, (std::vector<tCall>{{eVolumeUnmounted, share, "client"}}));
    EXPECT_EQ(VolumeManager::volumes(), listed);
}

} // namespace

