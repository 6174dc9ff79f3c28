/*
 * Keeps a static list of browsable volumes and tells registered clients when it changes.
 * rescanInternal rebuilds the list from the home folder and one snapshot of the mount table,
 * keeping only file systems that classify knows and volumes that identify can name with a UUID.
 * Device notifications reach DeviceNotificationHelper, which checks the path and calls
 * onVolumeChange. That call rescans on a mount or drops the entry on an unmount, then releases the
 * list lock and calls the matching clients. The volume source and home folder come from
 * replaceable slots.
 */
#include "gp/VolumeManager.h"

#include "gp/filesystem.h"
#include "platform/sys/VolumeSource.h"

#include <boost/filesystem/operations.hpp>
#include <boost/filesystem/path.hpp>

#include <algorithm>
#include <string_view>

namespace Qor::GP {
namespace {

std::shared_ptr<platform::sys::VolumeSource>& sourceSlot()
{
    // A function-local static, so the slot exists before any caller touches it, whatever the order
    // of static initialisation.
    static std::shared_ptr<platform::sys::VolumeSource> s_pSource;
    return s_pSource;
}

std::function<std::string()>& homeSlot()
{
    static std::function<std::string()> s_provider;
    return s_provider;
}

platform::sys::VolumeSource& source()
{
    auto& slot = sourceSlot();
    // A system source is created on first use when none was set; setting null makes the next call
    // fall back to the running system again.
    if (!slot)
        slot = std::make_shared<platform::sys::SystemVolumeSource>();
    return *slot;
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

// Skip means not browsable; Local means the type is chosen later by an optical-media check; Typed
// means the type is taken from the table.
enum class eKind { Skip, Local, Typed };

constexpr std::uint32_t kNetworkVolume = 16;

// The file-system types of a browsable volume, by the names this platform's kernel uses and
// by their original names. The file systems a Linux user formats disks with count as local.
std::pair<eKind, std::uint32_t> classify(const std::string& fsType)
{
    struct tType {
        std::string_view name;
        eKind kind;
        std::uint32_t type;
    };
    static constexpr tType s_types[] = {
        {"hfs", eKind::Local, 0},
        {"hfsplus", eKind::Local, 0},
        {"ufs", eKind::Local, 0},
        {"msdos", eKind::Local, 0},
        {"vfat", eKind::Local, 0},
        {"ntfs", eKind::Local, 0},
        {"ntfs3", eKind::Local, 0},
        {"fuseblk", eKind::Local, 0},
        {"apfs", eKind::Local, 0},
        {"exfat", eKind::Local, 0},
        {"ext4", eKind::Local, 0},
        {"btrfs", eKind::Local, 0},
        {"xfs", eKind::Local, 0},
        {"nfs", eKind::Typed, kNetworkVolume},
        {"nfs4", eKind::Typed, kNetworkVolume},
        {"afpfs", eKind::Typed, kNetworkVolume},
        {"smbfs", eKind::Typed, kNetworkVolume},
        {"cifs", eKind::Typed, kNetworkVolume},
        {"smb3", eKind::Typed, kNetworkVolume},
        {"cd9660", eKind::Typed, 2},
        {"iso9660", eKind::Typed, 2},
        {"udf", eKind::Typed, 2},
        {"cddafs", eKind::Typed, 32},
    };
    // The match is exact and case-sensitive, so "EXT4" or an unlisted type such as "tmpfs" gives
    // Skip.
    for (const tType& entry : s_types)
        if (entry.name == fsType)
            return {entry.kind, entry.type};
    return {eKind::Skip, 0};
}

// The name and UUID of the volume mounted by `entry`; true when both are known. A network
// share has no UUID here: its mount source ("server:/export", "//server/share") names it.
bool identify(platform::sys::VolumeSource& volumes, const std::vector<platform::sys::MountEntry>& table,
              const platform::sys::MountEntry& entry, std::string& name, std::string& uuid)
{
    // The source answers first; the mount-source fallback applies only when it found a name but no
    // UUID on a network file system.
    if (volumes.findVolumeIn(table, entry.mountPoint, name, uuid))
        return true;
    if (name.empty() || !uuid.empty() || classify(entry.fsType).second != kNetworkVolume)
        return false;
    // For an nfs mount of "server:/export", that string becomes the UUID; an empty mount source
    // still fails.
    uuid = entry.source;
    return !uuid.empty();
}

} // namespace

VolumeClient::~VolumeClient() = default;

std::vector<VolumeInfo> VolumeManager::s_collVolumeInfos;
std::vector<VolumeManager::ListenerEntry> VolumeManager::s_collListeners;
std::recursive_mutex VolumeManager::volumeInfoMutex;
std::recursive_mutex VolumeManager::listenersMutex;
bool VolumeManager::s_bInit = false;
DeviceNotificationHelper VolumeManager::s_aDeviceNotificationHelper;

void DeviceNotificationHelper::onVolumeChanged(eState state, const std::string& path)
{
    std::string name, uuid;
    const bool found = VolumeManager::findVolumeWithURL(path, name, uuid);
    // A mount is passed on only for a path that can be identified; the type is left 0 for
    // onVolumeChange to fill from the list.
    if (state == eMounted && found)
        VolumeManager::onVolumeChange(eVolumeMounted, VolumeInfo{name, uuid, 0, path});
    else if (state == eUnmounted && !found) // gone for good, not merely reported
        VolumeManager::onVolumeChange(eVolumeUnmounted, VolumeInfo{name, uuid, 0, path});
}

bool VolumeManager::init()
{
    s_bInit = true;
    {
        std::lock_guard lock(volumeInfoMutex);
        rescanInternal();
    }
    // Registered only after the first scan has filled the list under its lock.
    DeviceNotification::addListener(&s_aDeviceNotificationHelper);
    return true;
}

void VolumeManager::deInit()
{
    if (!s_bInit)
        return;
    // Removal is skipped once DeviceNotification is no longer initialised.
    if (DeviceNotification::isInit())
        DeviceNotification::removeListener(&s_aDeviceNotificationHelper);
    {
        std::lock_guard lock(volumeInfoMutex);
        s_collVolumeInfos.clear();
    }
    {
        std::lock_guard lock(listenersMutex);
        s_collListeners.clear();
    }
    s_bInit = false;
}

bool VolumeManager::isInit()
{
    return s_bInit;
}

bool VolumeManager::findVolumeWithURL(const std::string& path, std::string& name, std::string& uuid)
{
    platform::sys::VolumeSource& volumes = source();
    // A fresh table is read on every call; nothing cached by the last rescan is used.
    const std::vector<platform::sys::MountEntry> table = volumes.mountedFileSystems();
    const auto entry = std::find_if(table.begin(), table.end(),
                                    [&](const platform::sys::MountEntry& e) { return e.mountPoint == path; });
    // A path that is not itself a mount point is left to the source to resolve against the whole
    // table.
    if (entry == table.end())
        return volumes.findVolumeIn(table, path, name, uuid);
    return identify(volumes, table, *entry, name, uuid);
}

bool VolumeManager::rescanInternal()
{
    s_collVolumeInfos.clear();

    // No home folder is no reason to fail the platform's start.
    try {
        // A test provider, when set, replaces the user's home folder.
        const std::string home = homeSlot() ? homeSlot()() : qor::filesystem::home_dir();
        boost::system::error_code ec;
        if (!home.empty() && boost::filesystem::is_directory(home, ec)) {
            const boost::filesystem::path homePath(home);
            // For "/home/u/" the filename is ".", so the parent's leaf "u" names the entry; for
            // "/home/u" the filename is "u" directly.
            const std::string leaf = homePath.filename_is_dot() ? homePath.parent_path().filename().string()
                                                                : homePath.filename().string();
            // Type 64 with the fixed home-folder UUID; when the folder exists, it is the list's
            // first entry.
            s_collVolumeInfos.push_back({leaf, kHomeFolderUUID, 64, home});
        }
    } catch (const std::exception&) {
    }

    platform::sys::VolumeSource& volumes = source();
    // One snapshot of the table serves the whole scan.
    const std::vector<platform::sys::MountEntry> table = volumes.mountedFileSystems();
    for (const platform::sys::MountEntry& entry : table) {
        // Automounter entries and anything under "/Network" or "/automount" are not listed; the
        // test is by prefix, so "/Networks" is skipped too.
        if (entry.fsType == "autofs" || startsWith(entry.mountPoint, "/Network") ||
            startsWith(entry.mountPoint, "/automount"))
            continue;
        auto [kind, type] = classify(entry.fsType);
        if (kind == eKind::Skip)
            continue;
        if (kind == eKind::Local) {
            // The leaf of the mount source, "sr0" for "/dev/sr0", is what the optical-media check
            // takes.
            const std::string device = boost::filesystem::path(entry.source).filename().string();
            type = volumes.isOpticalMedia(device) ? 2 : 1;
        }
        std::string name, uuid;
        // A volume without both a name and a UUID is left out.
        if (identify(volumes, table, entry, name, uuid))
            s_collVolumeInfos.push_back({name, uuid, type, entry.mountPoint});
    }
    return !s_collVolumeInfos.empty();
}

void VolumeManager::onVolumeChange(eVolumeChange change, const VolumeInfo& info)
{
    if (!s_bInit)
        return;
    VolumeInfo reported = info;
    {
        std::lock_guard lock(volumeInfoMutex);
        // A mount rebuilds the whole list rather than inserting the notice, so the entry found
        // next carries the scanned type.
        if (change == eVolumeMounted)
            rescanInternal();
        // By the mount point: an unmount is reported without the volume's name.
        auto it = std::find_if(s_collVolumeInfos.begin(), s_collVolumeInfos.end(), [&](const VolumeInfo& entry) {
            return info.path.empty() ? entry.name == info.name : entry.path == info.path;
        });
        if (it != s_collVolumeInfos.end()) {
            if (change == eVolumeMounted) {
                it->name = info.name;
                reported.type = it->type; // the rescan knows the type; the notice does not
            } else {
                // An unmount reports the stored entry, with its name, UUID and type, and drops it
                // from the list; nothing is rescanned.
                reported = *it;
                s_collVolumeInfos.erase(it);
            }
        }
    }
    // Taken only after volumeInfoMutex is released, so this method never holds the two locks
    // together.
    std::lock_guard lock(listenersMutex);
    // From the last client to the first, over a copy: a client may add or remove clients (by
    // index, removing an earlier one told the current one twice); one removed before its turn
    // is not told.
    const std::vector<ListenerEntry> clients = s_collListeners;
    for (auto entry = clients.rbegin(); entry != clients.rend(); ++entry) {
        const bool stillThere = std::any_of(s_collListeners.begin(), s_collListeners.end(),
                                            [&](const ListenerEntry& e) { return e.client == entry->client; });
        // Empty filters match any volume; a filter that is set must equal the reported name or
        // UUID exactly.
        if (stillThere && (entry->name.empty() || entry->name == reported.name) &&
            (entry->uuid.empty() || entry->uuid == reported.uuid))
            entry->client->onVolumeChange(change, reported);
    }
}

void VolumeManager::addListener(const std::string& name, const std::string& uuid, VolumeClient* client)
{
    // A null client is ignored; the same client may be added more than once and is then told once
    // per entry.
    if (!client)
        return;
    std::lock_guard lock(listenersMutex);
    s_collListeners.push_back({name, uuid, client});
}

void VolumeManager::removeListener(VolumeClient* client)
{
    std::lock_guard lock(listenersMutex);
    // Drops every entry of the client, whatever its filters.
    std::erase_if(s_collListeners, [&](const ListenerEntry& entry) { return entry.client == client; });
}

std::vector<VolumeInfo> VolumeManager::volumes()
{
    std::lock_guard lock(volumeInfoMutex);
    // The copy is taken under the lock, so callers can read it while the list changes.
    return s_collVolumeInfos;
}

void VolumeManager::setVolumeSource(std::shared_ptr<platform::sys::VolumeSource> source)
{
    // Only the slot changes; the current list keeps what the previous source gave until the next
    // rescan.
    sourceSlot() = std::move(source);
}

void VolumeManager::setHomeDirProvider(std::function<std::string()> provider)
{
    homeSlot() = std::move(provider);
}

} // namespace Qor::GP
