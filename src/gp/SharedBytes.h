#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Qor::GP {

/// Immutable bytes with shared ownership: whoever holds a copy keeps the bytes valid, whatever
/// becomes of the storage or stream they came from. Copies share; they never copy the bytes.
class SharedBytes {
public:
    /// No bytes.
    SharedBytes() = default;
    /// `size` bytes at `data`, kept valid by `owner`.
    SharedBytes(std::shared_ptr<const void> owner, const std::uint8_t* data, std::size_t size);
    /// Takes the vector over.
    explicit SharedBytes(std::vector<std::uint8_t> bytes);
    /// Bytes that live as long as the program (compiled in); nothing is owned.
    [[nodiscard]] static SharedBytes ofProgramLifetime(const void* data, std::size_t size);

    [[nodiscard]] const std::uint8_t* data() const { return m_data.get(); }
    [[nodiscard]] std::size_t size() const { return m_size; }
    [[nodiscard]] bool empty() const { return m_size == 0; }

private:
    // Points at the bytes and shares the owner's count (an aliasing pointer).
    std::shared_ptr<const std::uint8_t> m_data;
    std::size_t m_size = 0;
};

} // namespace Qor::GP
