/*
 * Backs a storage with memory: init points it at a caller's buffer or at shared bytes, read and
 * write copy between that buffer and the current position, and seek64 moves the position within
 * zero to size. Both transfers share fitting, which clips a request to the bytes left, and
 * advance, which moves the position and marks the end. close empties everything into the closed
 * state that getPos64 and seek64 ignore.
 */
#include "gp/MemoryStorage.h"

#include <cstring>
#include <utility>

namespace Qor::GP {

MemoryStorage::~MemoryStorage() = default;

bool MemoryStorage::init(eAccessMode mode, void* data, std::size_t size)
{
    if ((!data && size != 0) || mode < eModeRead || mode > eModeReadWrite)
        return false;
    // Dropping old shared bytes first keeps shareBytes from handing them out after a re-init over
    // a caller's buffer.
    m_shared.reset();
    m_pBuffer = static_cast<std::uint8_t*>(data);
    m_size = size;
    m_position = 0;
    m_mode = mode;
    m_state = eStateReady;
    return true;
}

void MemoryStorage::init(SharedBytes bytes)
{
    // Read mode: the shared bytes are never written.
    init(eModeRead, const_cast<std::uint8_t*>(bytes.data()), bytes.size());
    // The share is stored after init, since init resets m_shared and would drop it.
    m_shared = std::move(bytes);
}

void MemoryStorage::close()
{
    m_shared.reset();
    m_pBuffer = nullptr;
    m_size = 0;
    m_position = 0;
    m_mode = eModeNone;
    m_state = eStateClosed;
}

std::optional<SharedBytes> MemoryStorage::shareBytes() const
{
    return m_shared;
}

std::size_t MemoryStorage::fitting(std::size_t n)
{
    // Example: size 10, position 7, request 5 gives 3 left, so 3 bytes move and the state becomes
    // error.
    const std::uint64_t left = m_size - m_position;
    if (n > left) {
        m_state = eStateError;
        return static_cast<std::size_t>(left);
    }
    return n;
}

void MemoryStorage::advance(std::size_t n)
{
    m_position += n;
    // An error set by fitting in the same call is kept even when the position lands on the end.
    if (m_position == m_size && m_state != eStateClosed && m_state != eStateError)
        m_state = eStateAtEnd;
}

std::size_t MemoryStorage::read(void* buffer, std::size_t size)
{
    if (!canTransfer() || !(m_mode & eModeRead))
        return 0;
    const std::size_t n = fitting(size);
    if (n)
        std::memcpy(buffer, m_pBuffer + m_position, n);
    advance(n);
    return n;
}

std::size_t MemoryStorage::write(const void* data, std::size_t size)
{
    if (!canTransfer() || !(m_mode & eModeWrite))
        return 0;
    const std::size_t n = fitting(size);
    if (n)
        std::memcpy(m_pBuffer + m_position, data, n);
    advance(n);
    return n;
}

std::int64_t MemoryStorage::getPos64() const
{
    if (m_state == eStateClosed)
        return -1;
    return static_cast<std::int64_t>(m_position);
}

void MemoryStorage::seek64(std::int64_t offset, eSeekMode mode)
{
    if (m_state == eStateClosed)
        return;
    std::int64_t base = 0;
    switch (mode) {
    case eSeekFromStart:
        break;
    case eSeekFromCurrent:
        if (!canTransfer())
            return;
        base = static_cast<std::int64_t>(m_position);
        break;
    case eSeekFromEnd:
        base = static_cast<std::int64_t>(m_size);
        break;
    // An unknown mode keeps the position but still recomputes the state below.
    default:
        base = static_cast<std::int64_t>(m_position);
        offset = 0;
        break;
    }
    std::int64_t target = 0;
    // Example: size 100, position 40, from current with -50 gives -10 and is rejected; with 60 it
    // gives 100, accepted as at-end.
    if (__builtin_add_overflow(base, offset, &target) || target < 0 || static_cast<std::uint64_t>(target) > m_size) {
        m_state = eStateError;
        return;
    }
    m_position = static_cast<std::uint64_t>(target);
    // A successful seek clears an earlier error.
    m_state = m_position == m_size ? eStateAtEnd : eStateReady;
}

} // namespace Qor::GP
