/*
 * Maps a regular file into memory and serves reads, writes and seeks through a MemoryStorage view
 * over the mapped bytes, copying the view's state after each call. The mapping is held by shared
 * pointer, so bytes handed out by shareBytes keep it mapped after close. The descriptor stays open
 * until close.
 */
#include "gp/MemoryMappedStorage.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Qor::GP {

class MemoryMappedStorage::Mapping {
public:
    Mapping(void* address, std::size_t size) : m_address(address), m_size(size) {}
    Mapping(const Mapping&) = delete;
    Mapping& operator=(const Mapping&) = delete;
    // Runs when the last shared holder lets go, which may be after the storage has closed.
    ~Mapping() { munmap(m_address, m_size); }

    [[nodiscard]] void* address() const { return m_address; }
    [[nodiscard]] std::size_t size() const { return m_size; }
    // Schedules write-back without waiting for it.
    void flush() const { msync(m_address, m_size, MS_ASYNC | MS_INVALIDATE); }

private:
    void* m_address;
    std::size_t m_size;
};

MemoryMappedStorage::~MemoryMappedStorage()
{
    close();
}

bool MemoryMappedStorage::open(const boost::filesystem::path& path, eAccessMode mode)
{
    // Opening again first releases any earlier file.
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
    // An empty file cannot be mapped; it is an empty storage.
    if (size > 0) {
        // The mapping is shared, so writes through a writable storage reach the file.
        void* address = mmap(nullptr, size, PROT_READ | (writable ? PROT_WRITE : 0), MAP_SHARED, fd, 0);
        if (address == MAP_FAILED) {
            ::close(fd);
            m_state = eStateError;
            return false;
        }
        m_mapping = std::make_shared<const Mapping>(address, size);
    }
    m_fd = fd;
    m_bWritable = writable;
    m_view.init(mode, m_mapping ? m_mapping->address() : nullptr, size);
    m_mode = mode;
    syncState();
    return true;
}

void MemoryMappedStorage::close()
{
    // Flushed before the reset, while this storage still holds the mapping.
    if (m_mapping && m_bWritable)
        m_mapping->flush();
    m_mapping.reset();
    if (m_fd >= 0)
        ::close(m_fd);
    m_view.close();
    m_bWritable = false;
    m_fd = -1;
    m_mode = eModeNone;
    m_state = eStateClosed;
}

std::size_t MemoryMappedStorage::read(void* buffer, std::size_t size)
{
    // Transfers need the ready or at-end state; otherwise they move zero bytes and leave the state
    // unchanged.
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
    // A closed storage reports -1 rather than the view's position.
    return m_fd < 0 ? -1 : m_view.getPos64();
}

void MemoryMappedStorage::seek64(std::int64_t offset, eSeekMode mode)
{
    // Seeks on a closed storage are ignored.
    if (m_fd < 0)
        return;
    m_view.seek64(offset, mode);
    syncState();
}

std::optional<SharedBytes> MemoryMappedStorage::shareBytes() const
{
    if (m_fd < 0 || m_bWritable)
        return std::nullopt;
    if (!m_mapping)
        return SharedBytes(); // an empty file
    return SharedBytes(m_mapping, static_cast<const std::uint8_t*>(m_mapping->address()), m_mapping->size());
}

} // namespace Qor::GP
