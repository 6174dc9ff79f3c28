/*
 * Finds the volume mounted at a path and reads its label and UUID from the udev links under the
 * disk folder. It also decides from sysfs whether a block device is optical. A volume's device is
 * matched to a link by resolving both to canonical paths. Every root comes from tRoots, so the
 * reads can be pointed at other folders.
 */
#include "platform/sys/VolumeSource.h"

#include "platform/HexDigit.h"

#include <boost/filesystem.hpp>

#include <fstream>

namespace platform::sys {
namespace {

namespace fs = boost::filesystem;

// udev writes unsafe bytes of a link name as "\xHH".
std::string unescapeUdev(const std::string& text)
{
    constexpr auto hex = hexDigitValue;
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A valid escape needs four characters from i on, so "My\x20Disk" becomes "My Disk". A
        // trailing "\x2" or a non-hex digit is copied as written.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x' && hex(text[i + 2]) >= 0 &&
            hex(text[i + 3]) >= 0) {
            out += static_cast<char>(hex(text[i + 2]) * 16 + hex(text[i + 3]));
            i += 3;
        } else {
            out += text[i];
        }
    }
    return out;
}

fs::path canonicalOrEmpty(const fs::path& path)
{
    boost::system::error_code ec;
    fs::path result = fs::canonical(path, ec);
    // Any failure, such as a dangling link, gives an empty path, which the callers treat as no
    // device.
    return ec ? fs::path() : result;
}

// The name of the link in `folder` that leads to `device`, unescaped; empty when none does.
std::string linkNameFor(const fs::path& folder, const fs::path& device)
{
    boost::system::error_code ec;
    // A missing folder sets ec and the loop does not run, so the answer is empty.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (canonicalOrEmpty(it->path()) == device)
            return unescapeUdev(it->path().filename().string());
    }
    return {};
}

} // namespace

VolumeSource::~VolumeSource() = default;

bool VolumeSource::findVolumeIn(const std::vector<MountEntry>&, const std::string& path, std::string& name,
                                std::string& uuid)
{
    // Ignores the table and reads a fresh one through findVolume.
    return findVolume(path, name, uuid);
}

SystemVolumeSource::SystemVolumeSource() = default;

SystemVolumeSource::SystemVolumeSource(tRoots roots) : m_roots(std::move(roots)) {}

std::vector<MountEntry> SystemVolumeSource::mountedFileSystems()
{
    // An unreadable table gives an empty list rather than an error.
    return readMountTable(m_roots.mountTable).value_or(std::vector<MountEntry>{});
}

bool SystemVolumeSource::findVolume(const std::string& path, std::string& name, std::string& uuid)
{
    return findVolumeIn(mountedFileSystems(), path, name, uuid);
}

bool SystemVolumeSource::findVolumeIn(const std::vector<MountEntry>& table, const std::string& path,
                                      std::string& name, std::string& uuid)
{
    for (const MountEntry& entry : table) {
        if (entry.mountPoint != path)
            continue;
        // Only an absolute source such as "/dev/sda1" names a device. "tmpfs" or "server:/share"
        // gets neither a label nor a UUID.
        const fs::path device = entry.source.empty() || entry.source.front() != '/'
                                    ? fs::path()
                                    : canonicalOrEmpty(entry.source);
        const std::string label = device.empty() ? "" : linkNameFor(fs::path(m_roots.devDisk) / "by-label", device);
        const std::string leaf = fs::path(path).filename().string();
        // Without a label, the name is the last part of the mount point, so "/media/usb" gives
        // "usb"; for "/" it is the whole path.
        name = !label.empty() ? label : (leaf.empty() || leaf == "/" ? path : leaf);
        uuid = device.empty() ? "" : linkNameFor(fs::path(m_roots.devDisk) / "by-uuid", device);
        return !uuid.empty();
    }
    return false;
}

bool SystemVolumeSource::isOpticalMedia(const std::string& deviceName)
{
    // Names with a slash and the dot names are refused, so the node below stays a direct child of
    // the block folder.
    if (deviceName.empty() || deviceName.find('/') != std::string::npos || deviceName == "." || deviceName == "..")
        return false;
    const fs::path node = fs::path(m_roots.sysBlock) / deviceName;
    boost::system::error_code ec;
    if (!fs::exists(node, ec))
        return false;
    std::string disk = deviceName;
    if (fs::exists(node / "partition", ec)) {
        const fs::path real = canonicalOrEmpty(node);
        if (real.empty())
            return false;
        // A partition's sysfs entry resolves inside its disk's entry, so the parent folder name is
        // the disk: "sdb1" gives "sdb".
        disk = real.parent_path().filename().string();
    }
    if (disk.rfind("sr", 0) == 0)
        return true;
    std::ifstream type((fs::path(m_roots.sysBlock) / disk / "device" / "type").string());
    int scsiType = -1;
    return (type >> scsiType) && scsiType == 5; // a CD or DVD drive
}

} // namespace platform::sys
