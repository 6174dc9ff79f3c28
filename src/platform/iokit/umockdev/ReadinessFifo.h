#pragma once

#include <string>
#include <vector>

namespace platform::iokit {

/// A FIFO in place of an emulated device node, so that poll() on the node reports "writable"
/// only while the emulated device has something to hand back. A plain file always polls
/// ready, which makes libusb spin while it waits. The FIFO's buffer is one page: full means
/// "nothing ready", empty means "ready". Used from one thread at a time.
class ReadinessFifo {
public:
    /// Replaces the file at `path` by the FIFO, not ready; isValid() tells whether it worked.
    explicit ReadinessFifo(const std::string& path);
    ~ReadinessFifo();
    ReadinessFifo(const ReadinessFifo&) = delete;
    ReadinessFifo& operator=(const ReadinessFifo&) = delete;

    bool isValid() const { return m_fd >= 0; }
    void setReady(bool ready);
    bool isReady() const { return m_ready; }

private:
    int m_fd = -1;
    int m_capacity = 0;
    std::vector<char> m_page;  // one pipe page, moved in or out on each flip
    bool m_ready = true;
};

} // namespace platform::iokit
