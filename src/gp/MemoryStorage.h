#pragma once

#include "gp/IStorage.h"

namespace Qor::GP {

/// A storage over a caller's buffer of fixed size; the buffer is not owned and must outlive
/// the storage. Or a read-only storage over shared bytes, which it keeps and hands out. The
/// access mode is enforced: a read-mode storage never writes its bytes.
class MemoryStorage : public IStorage {
public:
    MemoryStorage() = default;
    ~MemoryStorage() override;

    /// Works on `data` (`size` bytes) from position 0; false only for a null buffer with a
    /// size or an access mode that is none of read, write and read-write.
    bool init(eAccessMode mode, void* data, std::size_t size);
    /// Reads `bytes` from position 0, keeping a share of them until closed.
    void init(SharedBytes bytes);
    void close();

    std::size_t read(void* buffer, std::size_t size) override;
    std::size_t write(const void* data, std::size_t size) override;
    [[nodiscard]] std::int64_t getPos64() const override;
    void seek64(std::int64_t offset, eSeekMode mode) override;
    /// The shared bytes it was initialised with; none over a caller's buffer.
    [[nodiscard]] std::optional<SharedBytes> shareBytes() const override;

    [[nodiscard]] const void* getData() const { return m_pBuffer; }
    [[nodiscard]] std::uint64_t getSize() const { return m_size; }

private:
    /// Bytes that fit from the position on; a cut transfer is an error.
    std::size_t fitting(std::size_t n);
    void advance(std::size_t n);

    std::uint8_t* m_pBuffer = nullptr;
    std::uint64_t m_size = 0;
    std::uint64_t m_position = 0;
    std::optional<SharedBytes> m_shared;
};

} // namespace Qor::GP
