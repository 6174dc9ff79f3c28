#include "gp/MemoryMappedStorage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Qor::GP {

MemoryMappedStorage::~MemoryMappedStorage()
{
    close();
}

bool MemoryMappedStorage::open(const boost::filesystem::path& path, eAccessMode mode)
{
    close();
    if (mode < eModeRead || mode > eModeReadWrite)
        return false;
    const bool writable = (mode & eModeWrite) != 0;
    const int fd = ::open(path.c_str(), (writable ? O_RDWR : O_RDONLY) | O_CLOEXEC);
    if (fd < 0) {
        m_state = eStateError;
        return false;
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        m_state = eStateError;
        return false;
    }
    const auto size = static_cast<std::size_t>(info.st_size);
    void* mapping = nullptr;
    // An empty file cannot be mapped; it is an empty storage.
    if (size > 0) {
        mapping = mmap(nullptr, size, PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, fd, 0);
        if (mapping == MAP_FAILED) {
            ::close(fd);
            m_state = eStateError;
            return false;
        }
    }
    m_fd = fd;
    m_pMapping = mapping;
    m_mappingSize = size;
    m_bWritable = writable;
    m_view.init(mode, mapping, size);
    m_mode = mode;
    syncState();
    return true;
}

void MemoryMappedStorage::close()
{
    if (m_pMapping) {
        if (m_bWritable)
            msync(m_pMapping, m_mappingSize, MS_ASYNC | MS_INVALIDATE);
        munmap(m_pMapping, m_mappingSize);
    }
    if (m_fd >= 0)
        ::close(m_fd);
    m_view.close();
    m_pMapping = nullptr;
    m_mappingSize = 0;
    m_bWritable = false;
    m_fd = -1;
    m_mode = eModeNone;
    m_state = eStateClosed;
}

std::size_t MemoryMappedStorage::read(void* buffer, std::size_t size)
{
    if (!canTransfer())
        return 0;
    const std::size_t n = m_view.read(buffer, size);
    syncState();
    return n;
}

std::size_t MemoryMappedStorage::write(const void* data, std::size_t size)
{
    if (!canTransfer())
        return 0;
    const std::size_t n = m_view.write(data, size);
    syncState();
    return n;
}

std::int64_t MemoryMappedStorage::getPos64() const
{
    return m_fd < 0 ? -1 : m_view.getPos64();
}

void MemoryMappedStorage::seek64(std::int64_t offset, eSeekMode mode)
{
    if (m_fd < 0)
        return;
    m_view.seek64(offset, mode);
    syncState();
}

} // namespace Qor::GP
