#include "platform/iokit/umockdev/ReadinessFifo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::iokit {

ReadinessFifo::ReadinessFifo(const std::string& path)
{
    ::unlink(path.c_str());
    if (::mkfifo(path.c_str(), 0666) != 0)
        return;
    // Read-write, so that opening never waits for a peer and the FIFO never reports a hang-up.
    m_fd = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (m_fd < 0)
        return;
    m_capacity = ::fcntl(m_fd, F_SETPIPE_SZ, 1);  // rounded up to one page
    if (m_capacity <= 0) {
        ::close(m_fd);
        m_fd = -1;
        return;
    }
    m_page.resize(static_cast<std::size_t>(m_capacity));
    setReady(false);
}

ReadinessFifo::~ReadinessFifo()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

void ReadinessFifo::setReady(bool ready)
{
    if (!isValid() || ready == m_ready)
        return;
    // The bytes carry nothing, so one buffer serves both directions.
    const ssize_t moved = ready ? ::read(m_fd, m_page.data(), m_page.size()) : ::write(m_fd, m_page.data(), m_page.size());
    if (moved == static_cast<ssize_t>(m_page.size()))
        m_ready = ready;
}

} // namespace platform::iokit
