#include "platform/sys/MountWatcher.h"

#include <algorithm>
#include <utility>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace platform::sys {

MountWatcher::MountWatcher(std::string tablePath) : m_tablePath(std::move(tablePath)) {}

MountWatcher::~MountWatcher()
{
    stop();
}

bool MountWatcher::start(cf::RunLoop& loop, Callback onChange, cf::ModeSet modes)
{
    stop();
    m_fd = ::open(m_tablePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (m_fd < 0)
        return false;
    m_entries = readMountTable(m_tablePath).value_or(std::vector<MountEntry>{});
    m_onChange = std::move(onChange);
    m_pLoop = &loop;
    m_source = loop.addFdSource(m_fd, POLLPRI, [this](short) { rescan(); }, modes);
    return true;
}

void MountWatcher::stop()
{
    if (m_pLoop)
        m_pLoop->removeFdSource(m_source);
    m_pLoop = nullptr;
    m_source = 0;
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_onChange = nullptr;
    m_entries.clear();
}

void MountWatcher::rescan()
{
    auto fresh = readMountTable(m_tablePath);
    if (!fresh)
        return; // unreadable for a moment: keep the last reading
    // Reading through the watched descriptor too re-arms the kernel's change mark.
    if (m_fd >= 0) {
        char buffer[4096];
        ::lseek(m_fd, 0, SEEK_SET);
        while (::read(m_fd, buffer, sizeof buffer) > 0) {
        }
    }

    std::vector<MountEntry> gone, added;
    // Options may change in place (a remount read-only); the mount itself stays.
    auto contains = [](const std::vector<MountEntry>& list, const MountEntry& entry) {
        return std::any_of(list.begin(), list.end(), [&](const MountEntry& other) {
            return other.id == entry.id && other.mountPoint == entry.mountPoint && other.fsType == entry.fsType &&
                   other.source == entry.source;
        });
    };
    for (const MountEntry& entry : m_entries)
        if (!contains(*fresh, entry))
            gone.push_back(entry);
    for (const MountEntry& entry : *fresh)
        if (!contains(m_entries, entry))
            added.push_back(entry);
    m_entries = std::move(*fresh);

    // The callback may stop or even destroy the watcher: from here on no member is touched.
    Callback onChange = m_onChange;
    if (!onChange)
        return;
    for (const MountEntry& entry : gone)
        onChange(MountChange::Unmounted, entry);
    for (const MountEntry& entry : added)
        onChange(MountChange::Mounted, entry);
}

} // namespace platform::sys
