#pragma once

#include "platform/cf/RunLoop.h"
#include "platform/sys/MountTable.h"

#include <functional>
#include <string>
#include <vector>

namespace platform::sys {

enum class MountChange : std::uint8_t { Mounted, Unmounted };

/// Follows a mount table: the kernel marks the table's descriptor with POLLPRI when it
/// changes; the watcher then reads it again and reports the differences, on the thread of the
/// run loop it was started on.
class MountWatcher {
public:
    using Callback = std::function<void(MountChange, const MountEntry&)>;

    explicit MountWatcher(std::string tablePath = kProcMountInfo);
    ~MountWatcher();
    MountWatcher(const MountWatcher&) = delete;
    MountWatcher& operator=(const MountWatcher&) = delete;

    /// Reads the table (nothing is reported for what is already mounted) and watches it on
    /// `loop` in `modes`. False when the table cannot be opened.
    bool start(cf::RunLoop& loop, Callback onChange, cf::ModeSet modes = cf::RunLoopMode::Default);
    void stop();
    bool isStarted() const { return m_fd >= 0; }

    /// Reads the table again and reports every unmount, then every mount, since the last
    /// reading. The descriptor's source calls it; tests call it after rewriting a table file.
    void rescan();

    /// The table as last read.
    const std::vector<MountEntry>& entries() const { return m_entries; }

private:
    std::string m_tablePath;
    int m_fd = -1;
    cf::RunLoop* m_pLoop = nullptr;
    cf::RunLoop::SourceId m_source = 0;
    Callback m_onChange;
    std::vector<MountEntry> m_entries;
};

} // namespace platform::sys
