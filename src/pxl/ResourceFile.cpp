/*
 * Reads a regular file whole into a memory stream, refusing anything above a byte cap and
 * reporting why a read failed. It also checks relative resource names so they cannot climb out of
 * their folder, and names each result for messages.
 */
#include "pxl/ResourceFile.h"

#include "gp/MemoryStream.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

namespace Qor::PXL {


std::shared_ptr<GP::Stream> ResourceFile::read(const boost::filesystem::path& path, std::uint64_t maxBytes,
                                               eResult& result)
{
    // O_NONBLOCK keeps the open from waiting on a FIFO or device, which fstat then rejects as not
    // regular.
    const FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!fd.valid()) {
        // A missing file or a missing folder on the path counts as missing; every other open
        // failure is a read error.
        result = errno == ENOENT || errno == ENOTDIR ? eResult::eMissing : eResult::eReadError;
        return nullptr;
    }
    return read(fd, maxBytes, result);
}

std::shared_ptr<GP::Stream> ResourceFile::read(const FileDescriptor& fd, std::uint64_t maxBytes, eResult& result,
                                               FileIdentity* identity)
{
    // The checks run on the open descriptor, so the file that is checked is the file that is read.
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) {
        result = eResult::eReadError;
        return nullptr;
    }
    if (!S_ISREG(st.st_mode)) {
        result = eResult::eNotRegularFile;
        return nullptr;
    }
    // Device and inode are reported before the size check, so the caller gets them even for a file
    // that is too large.
    if (identity)
        *identity = {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino)};
    if (std::uint64_t(st.st_size) > maxBytes) {
        result = eResult::eTooLarge;
        return nullptr;
    }

    // Read to the end rather than trusting the size, with one byte of room to see a file that grew.
    // The reads fill the buffer, so it is not zeroed first.
    std::size_t capacity = std::size_t(st.st_size) + 1;
    auto bytes = std::make_unique_for_overwrite<std::uint8_t[]>(capacity);
    std::size_t filled = 0;
    for (;;) {
        // Example: a 10-byte file with maxBytes 15 that grows: the capacity of 11 fills, grows to
        // min(16, 22) = 16, and once 16 bytes are read the check refuses it as too large.
        if (filled == capacity) {
            if (filled > maxBytes) {
                result = eResult::eTooLarge;
                return nullptr;
            }
            // The cap of maxBytes + 1 still leaves one byte to detect growth past the limit.
            const auto grown = std::size_t(std::min<std::uint64_t>(maxBytes + 1, capacity * 2));
            auto larger = std::make_unique_for_overwrite<std::uint8_t[]>(grown);
            std::memcpy(larger.get(), bytes.get(), filled);
            bytes = std::move(larger);
            capacity = grown;
        }
        const ssize_t n = ::read(fd.get(), bytes.get() + filled, capacity - filled);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result = eResult::eReadError;
            return nullptr;
        }
        if (n == 0)
            break;
        filled += std::size_t(n);
    }
    if (filled > maxBytes) {
        result = eResult::eTooLarge;
        return nullptr;
    }
    result = eResult::eOk;
    // Shared, so that a font made of the file keeps these bytes rather than a copy.
    const std::shared_ptr<const std::uint8_t[]> owner = std::move(bytes);
    auto stream = std::make_shared<GP::MemoryStream>();
    // The stream covers only the bytes read, not the spare capacity.
    stream->init(GP::SharedBytes(owner, owner.get(), filled));
    return stream;
}

bool ResourceFile::isConfinedName(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    // Splits at each '/', including the empty part after a trailing slash; "a/../b" is refused and
    // "a/..b" is accepted.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        if (name.substr(start, end - start) == "..")
            return false;
        start = end + 1;
    }
    return true;
}

const char* toString(ResourceFile::eResult result)
{
    switch (result) {
    case ResourceFile::eResult::eOk:
        return "ok";
    case ResourceFile::eResult::eMissing:
        return "not found";
    case ResourceFile::eResult::eNotRegularFile:
        return "not a regular file";
    case ResourceFile::eResult::eTooLarge:
        return "too large";
    case ResourceFile::eResult::eReadError:
        return "cannot be read";
    case ResourceFile::eResult::eOutside:
        return "leads outside the skin folder";
    }
    // Only for a value outside the enumerators.
    return "unknown";
}

} // namespace Qor::PXL
