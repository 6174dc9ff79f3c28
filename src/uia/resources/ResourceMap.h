#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>

namespace Qor::UIA {

/// Resources a program registers in memory, by four-character type and id. The bytes are not
/// owned: they must outlive their entry.
class ResourceMap {
public:
    struct Entry {
        const void* data = nullptr;
        std::size_t size = 0;
    };

    void add(std::uint32_t type, std::uint32_t id, const void* data, std::size_t size);
    [[nodiscard]] const Entry* find(std::uint32_t type, std::uint32_t id) const;
    /// Drops every entry; the registered bytes are left alone.
    void clear();
    [[nodiscard]] bool empty() const { return m_types.empty(); }

private:
    std::map<std::uint32_t, std::unique_ptr<std::map<std::uint32_t, Entry>>> m_types;
};

} // namespace Qor::UIA
