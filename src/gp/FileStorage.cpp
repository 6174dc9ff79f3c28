/*
 * Wraps one stdio file behind the storage interface. open first closes anything held and checks
 * the path's status. It then picks the stdio mode from the access mode, opens the file, optionally
 * takes an exclusive lock, and records size and path; any failure after the file opens releases it
 * again. read, write, getPos64 and seek64 act only while a file is held and keep the state field
 * in step with each outcome. close and the destructor go through releaseFile, which flushes and
 * unlocks a locked file before closing it.
 */
#include "gp/FileStorage.h"

#include "gp/filesystem.h"

#include <boost/filesystem/operations.hpp>
#include <boost/system/error_code.hpp>

namespace Qor::GP {

FileStorage::~FileStorage()
{
    close();
}

bool FileStorage::open(const boost::filesystem::path& path, eAccessMode access, eLockingMode locking)
{
    close();

    boost::system::error_code ec;
    const boost::filesystem::file_status status = boost::filesystem::status(path, ec);
    const bool exists = boost::filesystem::exists(status);
    // A missing file is not an error here; any other status failure is.
    if (ec && status.type() != boost::filesystem::file_not_found) {
        m_state = eStateError;
        return false;
    }
    // An existing directory or other non-regular entry fails without the error state, so the
    // storage stays closed from the close above.
    if (exists && !boost::filesystem::is_regular_file(status))
        return false;

    const char* stdioMode = nullptr;
    switch (access) {
    case eModeRead:
        stdioMode = "rb";
        break;
    case eModeWrite:
        stdioMode = "wb";
        break;
    case eModeReadWrite:
        // "r+b" keeps existing content, while "w+b" would truncate it, so the latter is used only
        // to create a missing file.
        stdioMode = exists ? "r+b" : "w+b";
        break;
    default:
        return false;
    }

    m_pFile.reset(std::fopen(path.c_str(), stdioMode));
    if (!m_pFile) {
        m_state = eStateError;
        return false;
    }

    const qor::filesystem::file_handle handle{m_pFile.get(), -1};
    const bool lockedOk = locking == eLockTry    ? qor::filesystem::try_lock_file(handle)
                          : locking == eLockWait ? qor::filesystem::lock_file(handle)
                                                 : true;
    if (!lockedOk) {
        m_pFile.reset();
        m_state = eStateError;
        return false;
    }
    // Records whether releaseFile has to unlock before closing.
    m_bLocked = locking != eLockNone;

    const std::uint64_t size = boost::filesystem::file_size(path, ec);
    if (ec) {
        releaseFile();
        m_state = eStateError;
        return false;
    }

    m_mode = access;
    m_state = eStateReady;
    m_path = path;
    m_sizeAtOpen = size;
    return true;
}

void FileStorage::releaseFile()
{
    if (m_pFile && m_bLocked) {
        // Buffered writes are pushed out before the lock is given up.
        std::fflush(m_pFile.get());
        qor::filesystem::unlock_file({m_pFile.get(), -1});
    }
    m_pFile.reset();
    m_bLocked = false;
}

void FileStorage::close()
{
    releaseFile();
    m_mode = eModeNone;
    m_state = eStateClosed;
    m_sizeAtOpen = 0;
    m_path.clear();
}

std::size_t FileStorage::read(void* buffer, std::size_t size)
{
    if (!m_pFile || !canTransfer())
        return 0;
    const std::size_t got = std::fread(buffer, 1, size, m_pFile.get());
    // A short read sets the error state even at end of file; eStateAtEnd is reached only when the
    // full count was read and the end indicator is set.
    if (got < size)
        m_state = eStateError;
    else
        m_state = std::feof(m_pFile.get()) ? eStateAtEnd : eStateReady;
    return got;
}

std::size_t FileStorage::write(const void* data, std::size_t size)
{
    if (!m_pFile || !canTransfer())
        return 0;
    if (std::fwrite(data, 1, size, m_pFile.get()) == size) {
        m_state = eStateReady;
        return size;
    }
    m_state = eStateError;
    return 0;
}

std::int64_t FileStorage::getPos64() const
{
    if (!m_pFile)
        return -1;
    const off_t pos = ftello(m_pFile.get());
    if (pos < 0) {
        m_state = eStateError;
        return -1;
    }
    return pos;
}

void FileStorage::seek64(std::int64_t offset, eSeekMode mode)
{
    if (!m_pFile)
        return;
    // A relative seek is refused when canTransfer says no, while start- and end-relative seeks go
    // ahead and can clear an error below.
    if (mode == eSeekFromCurrent && !canTransfer())
        return;
    // The seek mode is passed straight to fseeko as its whence, which this assertion keeps valid.
    static_assert(SEEK_SET == eSeekFromStart && SEEK_CUR == eSeekFromCurrent && SEEK_END == eSeekFromEnd);
    if (mode != eSeekFromStart && mode != eSeekFromCurrent && mode != eSeekFromEnd)
        return;
    if (fseeko(m_pFile.get(), static_cast<off_t>(offset), mode) != 0) {
        m_state = eStateError;
        return;
    }
    // A successful seek clears an earlier error state; an at-end state is left as it was.
    if (m_state == eStateError)
        m_state = eStateReady;
}

} // namespace Qor::GP
