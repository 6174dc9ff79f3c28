#pragma once

#include "gp/MemoryStorage.h"

#include <boost/filesystem/path.hpp>

#include <memory>

namespace Qor::GP {

/// A storage over a file mapped into memory; reads and writes stay within the file's size.
class MemoryMappedStorage : public IStorage {
public:
    MemoryMappedStorage() = default;
    ~MemoryMappedStorage() override;

    /// Maps the whole of an existing regular file, shared, writable unless `mode` is read.
    [[nodiscard]] bool open(const boost::filesystem::path& path, eAccessMode mode);
    /// Flushes a writable mapping, closes the descriptor and unmaps the file unless its bytes
    /// were handed out, in which case the last holder unmaps it.
    void close();

    std::size_t read(void* buffer, std::size_t size) override;
    std::size_t write(const void* data, std::size_t size) override;
    [[nodiscard]] std::int64_t getPos64() const override;
    void seek64(std::int64_t offset, eSeekMode mode) override;
    /// The mapping of a read-only storage, kept mapped as long as a holder keeps it; none for
    /// a writable one, whose bytes may still change.
    [[nodiscard]] std::optional<SharedBytes> shareBytes() const override;

private:
    /// One mapping of a file, unmapped when the last holder lets go.
    class Mapping;

    void syncState() { m_state = m_view.getState(); }

    MemoryStorage m_view;
    std::shared_ptr<const Mapping> m_mapping;
    bool m_bWritable = false;
    int m_fd = -1;
};

} // namespace Qor::GP
