#pragma once

#include "gp/MemoryStorage.h"

#include <boost/filesystem/path.hpp>

namespace Qor::GP {

/// A storage over a file mapped into memory; reads and writes stay within the file's size.
class MemoryMappedStorage : public IStorage {
public:
    MemoryMappedStorage() = default;
    ~MemoryMappedStorage() override;

    /// Maps the whole of an existing regular file, shared, writable unless `mode` is read.
    [[nodiscard]] bool open(const boost::filesystem::path& path, eAccessMode mode);
    /// Flushes a writable mapping, unmaps it and closes the descriptor.
    void close();

    std::size_t read(void* buffer, std::size_t size) override;
    std::size_t write(const void* data, std::size_t size) override;
    [[nodiscard]] std::int64_t getPos64() const override;
    void seek64(std::int64_t offset, eSeekMode mode) override;

private:
    void syncState() { m_state = m_view.getState(); }

    MemoryStorage m_view;
    void* m_pMapping = nullptr;
    std::size_t m_mappingSize = 0;
    bool m_bWritable = false;
    int m_fd = -1;
};

} // namespace Qor::GP
